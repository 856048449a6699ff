#pragma once

#include "Playback/ControllerExecutors.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

namespace Core {

// Makes a player core on a worker thread and gives it the engine as its renderers.
class PlaybackCreator : public Playback::Controller::Creator
{
public:
    ~PlaybackCreator() override;

    void execute() override;
    void init(Zanvel::Player::IVideoRenderer* video, Zanvel::Player::IAudioRenderer* audio) override;
    Zanvel::Player::PlayerCoreImpl* playerCore() override;

private:
    boost::intrusive_ptr<Zanvel::Player::IVideoRenderer> videoRenderer;
    boost::intrusive_ptr<Zanvel::Player::IAudioRenderer> audioRenderer;
    boost::intrusive_ptr<Zanvel::Player::PlayerCoreImpl> core;
};

} // namespace Core
