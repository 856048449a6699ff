#pragma once

#include "Playback/ControllerExecutors.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

#include <cstdint>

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
    void setStreamsOnCore();
    void releaseStreams();

    std::int32_t mode = Stop;
    Zanvel::Player::IPlayerEventObserver* observer = nullptr;
    boost::intrusive_ptr<Zanvel::Player::PlayerCoreImpl> core;
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> video;
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> audio;
    // Microseconds.
    long long position = 0;
    bool streamsChanged = false;
    Playback::Controller::VideoRendererBlocker* blocker = nullptr;
};

} // namespace Core
