#include "Playback/ControllerEngine.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

#include <QMutexLocker>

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
    QMutexLocker lock(&reportMutex);
    reportedPosition = positionLimit != 0 && position >= positionLimit ? positionLimit : position;
    pingScheduler.schedule();
}

void Controller::Engine::HandleStatusChange(IPlayerControl::Statuses status)
{
    QMutexLocker lock(&reportMutex);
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
    long const remaining = count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

void Controller::Engine::blockVideoRenderer()
{
    videoBlocked = true;
}

void Controller::Engine::unblockVideoRenderer()
{
    videoBlocked = false;
}

void Controller::Engine::DisplayImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame)
{
    QMutexLocker lock(&rendererMutex);
    if (videoRenderer != nullptr && !videoBlocked)
        videoRenderer->DisplayImage(std::move(frame));
}

void Controller::Engine::DisplayOverlayImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame,
                                             AlignmentFlag alignment)
{
    QMutexLocker lock(&rendererMutex);
    if (videoRenderer != nullptr)
        videoRenderer->DisplayOverlayImage(std::move(frame), alignment);
}

void Controller::Engine::PrepareForRender(unsigned int width, unsigned int height)
{
    QMutexLocker lock(&rendererMutex);
    if (videoRenderer != nullptr)
        videoRenderer->PrepareForRender(width, height);
}

bool Controller::Engine::Initialize(Zanvel::Player::IAudioDataProvider* provider)
{
    QMutexLocker lock(&rendererMutex);
    return audioRenderer != nullptr && audioRenderer->Initialize(provider);
}

void Controller::Engine::SetStartingPosition(long long position)
{
    QMutexLocker lock(&rendererMutex);
    if (audioRenderer != nullptr)
        audioRenderer->SetStartingPosition(position);
}

void Controller::Engine::Stop()
{
    QMutexLocker lock(&rendererMutex);
    if (audioRenderer != nullptr)
        audioRenderer->Stop();
}

bool Controller::Engine::Start(Zanvel::Player::IAudioRendererObserver* observer)
{
    QMutexLocker lock(&rendererMutex);
    return audioRenderer != nullptr && audioRenderer->Start(observer);
}

bool Controller::Engine::IsPlaying()
{
    QMutexLocker lock(&rendererMutex);
    return audioRenderer != nullptr && audioRenderer->IsPlaying();
}

long long Controller::Engine::GetCurrentPosition()
{
    QMutexLocker lock(&rendererMutex);
    return audioRenderer != nullptr ? audioRenderer->GetCurrentPosition() : 0;
}

void Controller::Engine::ping()
{
    controller.playerChanged(this);
}

void Controller::Engine::clearRenderers()
{
    QMutexLocker lock(&rendererMutex);
    if (videoRenderer != nullptr)
        videoRenderer->DisplayImage(nullptr);
}

void Controller::Engine::setRenderers(Zanvel::Player::IVideoRenderer* video, Zanvel::Player::IAudioRenderer* audio)
{
    QMutexLocker lock(&rendererMutex);
    if (audioRenderer != nullptr)
        audioRenderer->Stop();
    videoRenderer = video;
    audioRenderer = audio;
}

void Controller::Engine::setPositionLimit(long long limit)
{
    QMutexLocker lock(&reportMutex);
    positionLimit = limit;
}

long long Controller::Engine::position() const
{
    QMutexLocker lock(&reportMutex);
    return reportedPosition;
}

IPlayerControl::Statuses Controller::Engine::status() const
{
    QMutexLocker lock(&reportMutex);
    return reportedStatus;
}

} // namespace Playback
