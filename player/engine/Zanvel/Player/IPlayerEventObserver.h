#pragma once

#include "Zanvel/Player/IPlayerControl.h"

namespace Zanvel {
namespace Player {

// Receives a player's reports on the thread that produced them, one dispatch at a time. It must
// return quickly and never wait for a player thread.
class IPlayerEventObserver
{
public:
    virtual ~IPlayerEventObserver() = default;
    // May carry kNoTime when the player has no stream.
    virtual void HandlePosChange(long long position) = 0;
    virtual void HandleStatusChange(IPlayerControl::Statuses status) = 0;
};

} // namespace Player
} // namespace Zanvel
