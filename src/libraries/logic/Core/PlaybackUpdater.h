#pragma once

#include "Core/PlaybackUploads.h"
#include "Playback/ControllerExecutors.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

#include <cstdint>
#include <memory>

namespace Core {

// Hands streams, the play-head position and one command to a player core through its
// synchronous operations, on a worker thread.
class PlaybackUpdater : public Playback::Controller::Updater
{
public:
    enum Mode : std::int32_t
    {
        Play = 0,
        Stop = 1,
        PreviousFrame = 2,
        NextFrame = 3,
        Release = 4,
    };

    explicit PlaybackUpdater(std::shared_ptr<PlaybackUploads> uploads);
    ~PlaybackUpdater() override;

    void execute() override;
    void setState(Zanvel::Player::IPlayerEventObserver* observer, Zanvel::Player::PlayerCoreImpl* core,
                  long long positionMs, Playback::Controller::VideoRendererBlocker* blocker) override;
    void setStreams(boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> video,
                    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> audio, bool streamsChanged) override;
    void initPlay() override;
    void initStop() override;
    void initPrev() override;
    void initNext() override;
    void initRelease() override;
    bool isStreamsReleased() override;

private:
    void update();
    // The play head plus 999 microseconds, not before 0: the time whose frame shows.
    long long shownTime() const;
    bool continuesStill(Zanvel::Proc::IDataVideo const* still) const;
    void setStreamsOnCore();
    void releaseStreams();
    // The video as the OpenGL windows take it, once a window has started the OpenGL manager.
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> uploading() const;

    std::int32_t mode = Stop;
    Zanvel::Player::IPlayerEventObserver* observer = nullptr;
    boost::intrusive_ptr<Zanvel::Player::PlayerCoreImpl> core;
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> video;
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> audio;
    // Microseconds.
    long long position = 0;
    bool streamsChanged = false;
    Playback::Controller::VideoRendererBlocker* blocker = nullptr;
    std::shared_ptr<PlaybackUploads> const uploads;
};

} // namespace Core
