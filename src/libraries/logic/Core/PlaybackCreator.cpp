/*
 * Builds a player core and attaches its renderers. init() has to come before execute(), which
 * passes on the renderers stored there; playerCore() then returns a plain pointer, while this
 * object keeps its own reference until it is destroyed.
 */
#include "Core/PlaybackCreator.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

#include <glog/logging.h>

#include <exception>

namespace Core {

PlaybackCreator::~PlaybackCreator()
{
    // Left to themselves, the members would go in reverse order of declaration, the core first;
    // these resets release it last.
    audioRenderer.reset();
    videoRenderer.reset();
    core.reset();
}

void PlaybackCreator::init(Zanvel::Player::IVideoRenderer* video, Zanvel::Player::IAudioRenderer* audio)
{
    videoRenderer = video;
    audioRenderer = audio;
}

// A core that cannot be made leaves playerCore() null, and the engine without a core.
void PlaybackCreator::execute()
{
    try
    {
        boost::intrusive_ptr<Zanvel::Player::PlayerCoreImpl> made(new Zanvel::Player::PlayerCoreImpl());
        made->SetRenderer(videoRenderer);
        made->SetRenderer(audioRenderer);
        // The member is set only once both renderers are attached, so a failure on the way never
        // exposes a half-prepared core.
        core = std::move(made);
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "Can not create a player core: " << error.what();
    }
}

Zanvel::Player::PlayerCoreImpl* PlaybackCreator::playerCore()
{
    return core.get();
}

} // namespace Core
