#pragma once

#include "Playback/Controller.h"

#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Player {
class IPlayerEventObserver;
class PlayerCoreImpl;
} // namespace Player
} // namespace Zanvel

namespace Playback {

// Lets the picture through or holds it back while a release stops and rewinds the core.
class Controller::VideoRendererBlocker
{
public:
    virtual void blockVideoRenderer() = 0;
    virtual void unblockVideoRenderer() = 0;

protected:
    ~VideoRendererBlocker() = default;
};

// Makes a player core that renders into the given renderers.
class Controller::Creator : public Task::Object::Executor
{
public:
    ~Creator() override = default;
    using Task::Object::Executor::execute;
    virtual void init(Zanvel::Player::IVideoRenderer* video, Zanvel::Player::IAudioRenderer* audio) = 0;
    // Null before execute, and when the core could not be made.
    virtual Zanvel::Player::PlayerCoreImpl* playerCore() = 0;
};

// Hands streams, position and one command (play, stop, step, release) to a core.
class Controller::Updater : public Task::Object::Executor
{
public:
    ~Updater() override = default;
    using Task::Object::Executor::execute;
    virtual void setState(Zanvel::Player::IPlayerEventObserver* observer, Zanvel::Player::PlayerCoreImpl* core,
                          long long positionMs, VideoRendererBlocker* blocker) = 0;
    virtual void setStreams(boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> video,
                            boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> audio, bool streamsChanged) = 0;
    virtual void initPlay() = 0;
    virtual void initStop() = 0;
    virtual void initPrev() = 0;
    virtual void initNext() = 0;
    virtual void initRelease() = 0;
    // Every command but play ends with the streams taken away from the core.
    virtual bool isStreamsReleased() = 0;
};

// Drops a core on a worker thread, so that its teardown never blocks the GUI thread.
class Controller::Destroyer : public Task::Object::Executor
{
public:
    ~Destroyer() override = default;
    using Task::Object::Executor::execute;
    virtual void init(Zanvel::Player::PlayerCoreImpl* core) = 0;
};

} // namespace Playback
