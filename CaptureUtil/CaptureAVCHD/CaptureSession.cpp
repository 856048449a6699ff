/*
 * Opens the clip of one camcorder unit and hands its audio and video splitters to the observers.
 * run either reports an error or stores the splitters under a lock and then announces them;
 * shutdown copies them out under the same lock and terminates them. An atomic flag, shared by
 * shutdown and the destructor, keeps the stopped notice to one.
 */
#include "CaptureSession.h"

#include "Zanvel/Proc/ImplNames.h"

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

boost::intrusive_ptr<ICaptureSession> CaptureSession::Create(std::vector<CaptureUnitBase> const& units)
{
    return new CaptureSession(Find<AVCHDCaptureUnit>(1)(units));
}

CaptureSession::CaptureSession(AVCHDCaptureUnit const& unit) : m_unit(unit) {}

CaptureSession::~CaptureSession()
{
    notifyStopped();
}

void CaptureSession::run(ICaptureSessionObserver* observer)
{
    RegisterEventHandler(observer);
    if (!m_unit.device || !m_unit.settings) {
        Dispatch(&ICaptureSessionObserver::errorOccurred, this, ICaptureSessionObserver::ERROR_NO_DEVICE);
        return;
    }
    // Failures of single streams are logged by the reader; the run reports once, here.
    std::atomic<TaskState::Values> const neverCancelled{TaskState::Running};
    AudioSplitterPtr audio;
    VideoSplitterPtr video;
    if (!GetStreams(ioPath(m_unit.settings->GetFilePath()), &audio, &video, nullptr, neverCancelled)) {
        Dispatch(&ICaptureSessionObserver::errorOccurred, this, ICaptureSessionObserver::ERROR_READ);
        return;
    }
    {
        // Stored before streamsReady is dispatched, so an observer that calls shutdown from that
        // notice already finds the splitters to terminate.
        std::lock_guard<std::mutex> lock(m_splittersLock);
        m_audio = audio;
        m_video = video;
    }
    Dispatch(&ICaptureSessionObserver::streamsReady, this, AudioProviderPtr(audio), VideoProviderPtr(video));
}

void CaptureSession::shutdown()
{
    AudioSplitterPtr audio;
    VideoSplitterPtr video;
    {
        // The lock covers only the copying. Terminate and the stopped notice run without it, so
        // code they call may enter shutdown again without deadlocking.
        std::lock_guard<std::mutex> lock(m_splittersLock);
        audio = m_audio;
        video = m_video;
    }
    if (video)
        video->Terminate();
    if (audio)
        audio->Terminate();
    notifyStopped();
}

void CaptureSession::notifyStopped()
{
    // exchange returns the old value, so only the caller that turns false into true dispatches.
    if (!m_stopped.exchange(true))
        Dispatch(&ICaptureSessionObserver::stopped, this);
}

std::vector<Core::Property> CaptureSession::GetSystemSettings() const
{
    return {};
}

std::string CaptureSession::GetImplName() const
{
    return Proc::ImplNames::AVCHD;
}

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
