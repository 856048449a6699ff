#pragma once

#include "Playback/ControllerExecutors.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

namespace Core {

// Drops the last reference to a player core on a worker thread, where its threads stop.
class PlaybackDestroyer : public Playback::Controller::Destroyer
{
public:
    ~PlaybackDestroyer() override;

    void execute() override;
    void init(Zanvel::Player::PlayerCoreImpl* core) override;

private:
    boost::intrusive_ptr<Zanvel::Player::PlayerCoreImpl> core;
};

} // namespace Core
