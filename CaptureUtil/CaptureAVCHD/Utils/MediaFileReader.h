#pragma once

#include "CaptureSettings/TaskState.h"
#include "Export.h"

#include "Zanvel/CaptureUtil/ICaptureSession.h"
#include "Zanvel/CaptureUtil/IStreamProviderSplitter.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

using AudioSplitterPtr = boost::intrusive_ptr<IStreamProviderSplitter<Proc::IStreamAudio>>;
using VideoSplitterPtr = boost::intrusive_ptr<IStreamProviderSplitter<Proc::IStreamVideo>>;

// Opens a clip file and offers its first video and first audio stream, decoded, each through a
// splitter. Either out-pointer may be null (that kind is not wanted); one already set is left
// alone. Stream failures are logged and, when `observable` is given, told to its observers as
// read errors. False when the file cannot be opened or its format is unusable, when none of the
// wanted streams could be made, or when `state` asks to cancel (nothing more is opened then).
CAMVEX_EXPORT bool GetStreams(ioPath const& path, AudioSplitterPtr* audio, VideoSplitterPtr* video,
                              ICaptureSessionObservable* observable, std::atomic<TaskState::Values> const& state);

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
