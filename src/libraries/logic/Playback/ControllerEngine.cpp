/*
 * Stands between the player core and the controller and carries traffic both ways. Reports from
 * player threads are stored under reportMutex, and a scheduled ping then lets the GUI thread fetch
 * them through position() and status(). Picture and sound calls from the core go on to whatever
 * targets setRenderers installed last, each kind under its own mutex. While a target is missing,
 * picture calls are dropped and sound calls do nothing or answer false or 0.
 */
#include "Playback/ControllerEngine.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

#include <mutex>

namespace Playback {

using Zanvel::Player::IPlayerControl;

Controller::Engine::Engine(Controller& owner, Playback::Object const* record)
    : controller(owner)
    , playback(record)
    , pingScheduler(this, &Engine::ping)
{
}

Controller::Engine::~Engine() = default;

void Controller::Engine::HandlePosChange(long long position)
{
    std::lock_guard<std::mutex> const lock(reportMutex);
    // With a limit of 5000000, a report of 5200000 is stored as 5000000, while 4900000 stays as it
    // is. A limit of 0 turns the clamp off. Only the latest report is kept, so several before one
    // ping leave a single value to read.
    reportedPosition = positionLimit != 0 && position >= positionLimit ? positionLimit : position;
    pingScheduler.schedule();
}

void Controller::Engine::HandleStatusChange(IPlayerControl::Statuses status)
{
    std::lock_guard<std::mutex> const lock(reportMutex);
    reportedStatus = status;
    pingScheduler.schedule();
}

long Controller::Engine::AddRef() const
{
    return count.AddRefImpl();
}

long Controller::Engine::GetRefCount() const
{
    return count.GetRefCountImpl();
}

long Controller::Engine::Release() const
{
    // The result is kept in a local because no member may be touched after the delete. The last
    // Release destroys the engine, so it must live on the heap.
    long const remaining = count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

void Controller::Engine::blockVideoRenderer()
{
    // Sets an atomic flag without taking videoRendererMutex, so a frame already past the check in
    // DisplayImage may still be drawn.
    videoBlocked = true;
}

void Controller::Engine::unblockVideoRenderer()
{
    videoBlocked = false;
}

void Controller::Engine::DisplayImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame)
{
    std::lock_guard<std::mutex> const lock(videoRendererMutex);
    // The block holds back only this call and DrawImageAhead; overlays and PrepareForRender still
    // reach the renderer.
    if (videoRenderer != nullptr && !videoBlocked)
        videoRenderer->DisplayImage(std::move(frame));
}

void Controller::Engine::DrawImageAhead(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame)
{
    std::lock_guard<std::mutex> const lock(videoRendererMutex);
    if (videoRenderer != nullptr && !videoBlocked)
        videoRenderer->DrawImageAhead(std::move(frame));
}

void Controller::Engine::DisplayOverlayImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame,
                                             AlignmentFlag alignment)
{
    std::lock_guard<std::mutex> const lock(videoRendererMutex);
    if (videoRenderer != nullptr)
        videoRenderer->DisplayOverlayImage(std::move(frame), alignment);
}

void Controller::Engine::PrepareForRender(unsigned int width, unsigned int height)
{
    std::lock_guard<std::mutex> const lock(videoRendererMutex);
    if (videoRenderer != nullptr)
        videoRenderer->PrepareForRender(width, height);
}

bool Controller::Engine::Initialize(Zanvel::Player::IAudioDataProvider* provider)
{
    std::lock_guard<std::mutex> const lock(audioRendererMutex);
    // The lock is held for the whole call, so setRenderers cannot swap the target until it
    // returns. Without a target the core gets false, as from a failed initialization.
    return audioRenderer != nullptr && audioRenderer->Initialize(provider);
}

void Controller::Engine::SetStartingPosition(long long position)
{
    std::lock_guard<std::mutex> const lock(audioRendererMutex);
    if (audioRenderer != nullptr)
        audioRenderer->SetStartingPosition(position);
}

void Controller::Engine::Stop()
{
    std::lock_guard<std::mutex> const lock(audioRendererMutex);
    if (audioRenderer != nullptr)
        audioRenderer->Stop();
}

bool Controller::Engine::Start(Zanvel::Player::IAudioRendererObserver* observer)
{
    std::lock_guard<std::mutex> const lock(audioRendererMutex);
    return audioRenderer != nullptr && audioRenderer->Start(observer);
}

bool Controller::Engine::IsPlaying()
{
    std::lock_guard<std::mutex> const lock(audioRendererMutex);
    return audioRenderer != nullptr && audioRenderer->IsPlaying();
}

long long Controller::Engine::GetCurrentPosition()
{
    std::lock_guard<std::mutex> const lock(audioRendererMutex);
    return audioRenderer != nullptr ? audioRenderer->GetCurrentPosition() : 0;
}

void Controller::Engine::ping()
{
    controller.playerChanged(this);
}

void Controller::Engine::clearRenderers()
{
    std::lock_guard<std::mutex> const lock(videoRendererMutex);
    // The null frame goes straight to the renderer and not through DisplayImage above, so the
    // picture is cleared even while video is blocked.
    if (videoRenderer != nullptr)
        videoRenderer->DisplayImage(nullptr);
}

void Controller::Engine::setRenderers(Zanvel::Player::IVideoRenderer* video, Zanvel::Player::IAudioRenderer* audio)
{
    {
        std::lock_guard<std::mutex> const lock(audioRendererMutex);
        // The old target is stopped even when the same pointer is passed again. The new one is not
        // started here.
        if (audioRenderer != nullptr)
            audioRenderer->Stop();
        audioRenderer = audio;
    }
    // Not while the sound stops: its thread may wait for a core lock held by a drawing thread.
    std::lock_guard<std::mutex> const lock(videoRendererMutex);
    videoRenderer = video;
}

void Controller::Engine::setPositionLimit(long long limit)
{
    std::lock_guard<std::mutex> const lock(reportMutex);
    // Applies to later reports only; a position already stored is not clamped again.
    positionLimit = limit;
}

long long Controller::Engine::position() const
{
    std::lock_guard<std::mutex> const lock(reportMutex);
    return reportedPosition;
}

IPlayerControl::Statuses Controller::Engine::status() const
{
    std::lock_guard<std::mutex> const lock(reportMutex);
    return reportedStatus;
}

} // namespace Playback
