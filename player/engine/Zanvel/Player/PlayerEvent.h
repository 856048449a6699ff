#pragma once

namespace Zanvel {
namespace Player {

// An event object: signalled wakes every waiter; an auto-reset event is cleared by each wait
// that returns, a manual-reset one stays signalled until reset. Defined in PlayerEvent.cpp;
// handled through the functions below only.
class PlayerEvent;

// Waits give one of these.
enum PlayerWaitResult : unsigned int
{
    PlayerWaitNoObject = 0,
    PlayerWaitSignalled = 1,
    PlayerWaitTimeout = 2,
};

// The time limit that means no limit.
unsigned int constexpr kPlayerInfinite = 8;

PlayerEvent* PlayerCreateEvent(bool manualReset, bool initialState);
// Returns 0 for null, 1 otherwise.
int PlayerSetEvent(PlayerEvent* event);
void PlayerResetEvent(PlayerEvent* event);
// kPlayerInfinite waits without limit; any other value is a limit in milliseconds.
unsigned int PlayerWaitForSingleObject(PlayerEvent* event, unsigned int ms);
void PlayerCloseHandle(PlayerEvent* event);

} // namespace Player
} // namespace Zanvel
