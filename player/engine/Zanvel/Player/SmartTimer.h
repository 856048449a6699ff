#pragma once

#include <memory>

namespace Zanvel {
namespace Player {

class PlayerEvent;

// A periodic timer on a thread of its own, from construction to destruction. Every firing
// happens under the timer's lock, so the destructor waits for a callback in progress.
class SmartTimer
{
public:
    // Called with the timer's address, 0, the user data, null and null.
    using Callback = void (*)(unsigned long timer, unsigned int, unsigned int* user, unsigned int*, unsigned int*);

    enum Flags : unsigned int
    {
        // Accepted; every timer repeats until destroyed.
        OneShotOrPeriodic = 1,
        CallFunction = 2,
        Precise = 4,
        SetEvent = 8,
    };
    // The two forms used: signal an event, call a function.
    static unsigned int constexpr kSignalEvent = OneShotOrPeriodic | SetEvent;
    static unsigned int constexpr kCallFunction = OneShotOrPeriodic | CallFunction | Precise;

    // Calls `callback` every `periodMs` milliseconds (flags with CallFunction).
    SmartTimer(unsigned int periodMs, Callback callback, unsigned int* user, unsigned int flags);
    // Signals `event` every `periodMs` milliseconds (flags with SetEvent, without CallFunction).
    SmartTimer(unsigned int periodMs, PlayerEvent* event, unsigned int* user, unsigned int flags);
    ~SmartTimer();
    SmartTimer(SmartTimer const&) = delete;
    SmartTimer& operator=(SmartTimer const&) = delete;

private:
    struct State;
    void start();
    void threadFunc();
    void fire();

    // Shared with the timer thread; every field but the constants is guarded by its mutex.
    std::unique_ptr<State> m_state;
};

// Microseconds since the first call in the process, from a steady clock.
unsigned long long timeGetTime();

} // namespace Player
} // namespace Zanvel
