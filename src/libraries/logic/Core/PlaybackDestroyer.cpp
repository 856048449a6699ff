/*
 * Holds a player core from init() until execute(), which lets go of it and logs an exception
 * instead of passing it on.
 */
#include "Core/PlaybackDestroyer.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

#include <glog/logging.h>

#include <exception>

namespace Core {

PlaybackDestroyer::~PlaybackDestroyer() = default;

void PlaybackDestroyer::init(Zanvel::Player::PlayerCoreImpl* playerCore)
{
    // The smart pointer takes its own reference, so the core stays alive until execute() even if
    // the caller drops its own.
    core = playerCore;
}

void PlaybackDestroyer::execute()
{
    try
    {
        core.reset();
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "Error while destroying a player core: " << error.what();
    }
}

} // namespace Core
