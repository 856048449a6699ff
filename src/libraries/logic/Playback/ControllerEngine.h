#pragma once

#include "Playback/ControllerExecutors.h"

#include "Util/Scheduler.h"

#include "Zanvel/Player/IAudioRenderer.h"
#include "Zanvel/Player/IPlayerEventObserver.h"
#include "Zanvel/Player/IVideoRenderer.h"
#include "Zanvel/RefCountImpl.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Playback {

// The application's side of one player core. The core reports to it and renders into it;
// the engine passes the picture and sound on to the renderers of the outputs that show its
// record, which the controller switches under their locks while the core runs. It also
// carries the controller's state word and change flags for the record.
class Controller::Engine
    : public Zanvel::Player::IPlayerEventObserver
    , public Zanvel::Player::IVideoRenderer
    , public Zanvel::Player::IAudioRenderer
    , public Controller::VideoRendererBlocker
{
public:
    // The controller's state word.
    enum State : std::int32_t
    {
        noCore = 0,
        coreCreated = 0x10000,
        streamsRequested = 0x11000,
        streamsReleased = 0x11010,
        releaseWanted = 0x11110,
        playing = 0x11111,
    };

    Engine(Controller& owner, Playback::Object const* record);
    ~Engine() override;

    // Player side: any player thread.
    void HandlePosChange(long long position) override;
    void HandleStatusChange(Zanvel::Player::IPlayerControl::Statuses status) override;
    long AddRef() const override;
    long GetRefCount() const override;
    long Release() const override;
    void blockVideoRenderer() override;
    void unblockVideoRenderer() override;
    void DisplayImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame) override;
    void DrawImageAhead(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame) override;
    void DisplayOverlayImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame, AlignmentFlag alignment) override;
    void PrepareForRender(unsigned int width, unsigned int height) override;
    bool Initialize(Zanvel::Player::IAudioDataProvider* provider) override;
    void SetStartingPosition(long long position) override;
    void Stop() override;
    bool Start(Zanvel::Player::IAudioRendererObserver* observer) override;
    bool IsPlaying() override;
    long long GetCurrentPosition() override;

    // Controller side: GUI thread.
    void ping();
    // No picture.
    void clearRenderers();
    // Switches both targets; the old sound target is stopped first.
    void setRenderers(Zanvel::Player::IVideoRenderer* video, Zanvel::Player::IAudioRenderer* audio);
    // Where reported positions are clamped, microseconds; 0 for no clamp.
    void setPositionLimit(long long limit);
    long long position() const;
    Zanvel::Player::IPlayerControl::Statuses status() const;

    // Owned by the GUI thread.
    Controller& controller;
    Playback::Object const* playback;
    boost::intrusive_ptr<Zanvel::Player::PlayerCoreImpl> core;
    std::int32_t state = noCore;
    bool positionGuard = false;
    bool positionApplied = false;
    bool streamsApplied = false;
    bool streamsObserved = false;
    bool renderersAttached = false;

private:
    Zanvel::RefCountImpl count;
    Zanvel::Util::Scheduler<Engine> pingScheduler;

    // Guards reportedPosition, reportedStatus and positionLimit.
    mutable std::mutex reportMutex;
    long long reportedPosition = 0;
    Zanvel::Player::IPlayerControl::Statuses reportedStatus = Zanvel::Player::IPlayerControl::Stopped;
    long long positionLimit = 0;

    // Guards audioRenderer and every call made through it. The core calls the sound target
    // before it takes its streams lock, and the target reads the sound's format through the
    // core's streams lock as it starts: this lock comes before the core's streams lock.
    std::mutex audioRendererMutex;
    Zanvel::Player::IAudioRenderer* audioRenderer = nullptr;
    // Guards videoRenderer and every call made through it. The core draws with its streams and
    // image locks held, so no lock is taken after this one, nor together with the sound's.
    std::mutex videoRendererMutex;
    Zanvel::Player::IVideoRenderer* videoRenderer = nullptr;

    // Set and cleared by the controller and the releasing updater, read by the play thread.
    std::atomic<bool> videoBlocked{false};
};

} // namespace Playback
