#pragma once

#include "Zanvel/CaptureUtil/TimeShift.h"
#include "Zanvel/Core/EventHandlerList.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <type_traits>

namespace Zanvel {
namespace CaptureUtil {

// The frame or block type read from a stream type: IDataVideo for IStreamVideo, IDataAudio for
// IStreamAudio.
template <class Stream>
using StreamData = std::conditional_t<std::is_same_v<Stream, Proc::IStreamVideo>, Proc::IDataVideo, Proc::IDataAudio>;

// Hears what a capture stream delivers.
template <class Data>
class ICaptureStreamObserver
{
public:
    virtual ~ICaptureStreamObserver() = default;
    virtual void frameReady(boost::intrusive_ptr<Data const> const& frame) = 0;
};

// A stream of captured video or audio, read like any stream of the media core.
template <class Stream>
class ICaptureStream : public virtual Stream,
                       public Core::EventHandlerList<ICaptureStreamObserver<StreamData<Stream>>, Core::SyncExecutePolicy>
{
public:
    virtual void SetTimeShift(boost::intrusive_ptr<TimeShift> const& shift) = 0;
};

} // namespace CaptureUtil
} // namespace Zanvel
