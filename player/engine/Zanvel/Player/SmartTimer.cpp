/*
 * Fires a callback or signals an event at intervals from a dedicated thread. The constructors
 * store the target and then start the thread, which waits out the period on a condition variable,
 * fires, and begins the next wait. The destructor clears the running flag, wakes the thread and
 * joins it, so nothing fires once it returns. timeGetTime is a separate clock.
 */
#include "Zanvel/Player/SmartTimer.h"

#include "Zanvel/Player/PlayerEvent.h"

#include <glog/logging.h>

#include <boost/chrono/duration.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <chrono>

namespace Zanvel {
namespace Player {

struct SmartTimer::State
{
    boost::mutex mutex;
    boost::condition_variable wake;
    // Guarded by mutex.
    bool running = true;
    unsigned int periodMs = 0;
    Callback callback = nullptr;
    unsigned int* user = nullptr;
    // Not owned: the event must stay alive until the timer is destroyed.
    PlayerEvent* event = nullptr;
    // Made by the constructor, joined by the destructor.
    std::unique_ptr<boost::thread> thread;
};

SmartTimer::SmartTimer(unsigned int periodMs, Callback callback, unsigned int* user, unsigned int flags)
    : m_state(new State)
{
    m_state->periodMs = periodMs;
    if (flags & CallFunction)
    {
        m_state->callback = callback;
        m_state->user = user;
    }
    // Must come last: the new thread reads the fields set above.
    start();
}

SmartTimer::SmartTimer(unsigned int periodMs, PlayerEvent* event, unsigned int*, unsigned int flags)
    : m_state(new State)
{
    m_state->periodMs = periodMs;
    if (!(flags & CallFunction) && (flags & SetEvent))
        m_state->event = event;
    start();
}

SmartTimer::~SmartTimer()
{
    {
        boost::lock_guard<boost::mutex> lock(m_state->mutex);
        m_state->running = false;
    }
    m_state->wake.notify_all();
    m_state->thread->join();
}

void SmartTimer::start()
{
    m_state->thread.reset(new boost::thread([this] { threadFunc(); }));
}

void SmartTimer::threadFunc()
{
    try
    {
        // Held except while waiting, so a callback must not destroy its own timer: the destructor
        // would wait on this lock.
        boost::unique_lock<boost::mutex> lock(m_state->mutex);
        while (m_state->running)
        {
            // The wait ends early only when the destructor wakes it.
            m_state->wake.wait_for(lock, boost::chrono::milliseconds(m_state->periodMs),
                                   [this] { return !m_state->running; });
            if (!m_state->running)
                break;
            // The next wait starts only after this returns: with a period of 40 ms and a callback
            // taking 10, firings begin about 50 ms apart.
            fire();
        }
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "A player timer stopped by an exception: " << error.what();
    }
}

void SmartTimer::fire()
{
    if (m_state->callback)
        m_state->callback(reinterpret_cast<unsigned long>(this), 0, m_state->user, nullptr, nullptr);
    else if (m_state->event)
        PlayerSetEvent(m_state->event);
}

unsigned long long timeGetTime()
{
    // Set once, by the first call, which therefore returns a value at or near 0.
    static auto const origin = std::chrono::steady_clock::now();
    auto const elapsed = std::chrono::steady_clock::now() - origin;
    return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

} // namespace Player
} // namespace Zanvel
