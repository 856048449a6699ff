#pragma once

#include "CaptureDevices/CaptureDevice.h"
#include "CaptureSettings/CaptureSettings.h"
#include "Export.h"
#include "Utils/MediaFileReader.h"

#include "Zanvel/CaptureUtil/CaptureUnit.h"
#include "Zanvel/CaptureUtil/ICaptureSession.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <mutex>
#include <vector>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

using AVCHDCaptureUnit = CaptureUnit<CaptureDevice, CaptureSettings>;

// Imports one clip of one camcorder, on the caller's thread: run opens the clip and hands its
// streams to the observers, shutdown stops them. Every run ends in one streamsReady or one
// errorOccurred; observers hear stopped once over the session's life.
class CAMVEX_EXPORT CaptureSession : public RefCounted<ICaptureSession>
{
public:
    // A session for the first unit of this plug-in's types. Throws std::logic_error
    // ("Incompatible device and settings") when that unit's settings are not the device's.
    static boost::intrusive_ptr<ICaptureSession> Create(std::vector<CaptureUnitBase> const& units);

    explicit CaptureSession(AVCHDCaptureUnit const& unit);
    ~CaptureSession() override;

    void run(ICaptureSessionObserver* observer) override;
    void shutdown() override;
    void notifyStopped();
    std::vector<Core::Property> GetSystemSettings() const override;
    std::string GetImplName() const override;

private:
    AVCHDCaptureUnit const m_unit;
    // The streams of the last successful run; guarded by m_splittersLock (shutdown may come
    // from an observer of another thread).
    std::mutex m_splittersLock;
    AudioSplitterPtr m_audio;
    VideoSplitterPtr m_video;
    std::atomic<bool> m_stopped{false};
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
