/*
 * Gives threads a signal to wait on, built from a flag, a mutex and a condition variable. The free
 * functions are a thin handle layer that checks for null and passes on to the object.
 * PlayerCreateEvent allocates it and PlayerCloseHandle deletes it, so no thread may still be
 * waiting then.
 */
#include "Zanvel/Player/PlayerEvent.h"

#include <boost/chrono/duration.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>

namespace Zanvel {
namespace Player {

class PlayerEvent
{
public:
    PlayerEvent(bool manualReset, bool initialState) : m_manualReset(manualReset), m_signalled(initialState) {}

    void set()
    {
        boost::lock_guard<boost::mutex> lock(m_mutex);
        m_signalled = true;
        // Every waiter wakes but rechecks the flag under the lock, so an auto-reset event lets the
        // first one through and the others wait on.
        m_condition.notify_all();
    }

    void reset()
    {
        boost::lock_guard<boost::mutex> lock(m_mutex);
        m_signalled = false;
    }

    unsigned int wait(unsigned int ms)
    {
        boost::unique_lock<boost::mutex> lock(m_mutex);
        bool signalled = m_signalled;
        if (!signalled && ms == kPlayerInfinite)
        {
            m_condition.wait(lock, [this] { return m_signalled; });
            signalled = true;
        }
        else if (!signalled)
        {
            signalled = m_condition.wait_for(lock, boost::chrono::milliseconds(ms), [this] { return m_signalled; });
        }
        // Still under the lock, so two waits cannot both take one auto-reset signal. After a
        // timeout the flag is already false.
        if (!m_manualReset)
            m_signalled = false;
        return signalled ? PlayerWaitSignalled : PlayerWaitTimeout;
    }

private:
    boost::mutex m_mutex;
    boost::condition_variable m_condition;
    bool const m_manualReset;
    // Guarded by m_mutex.
    bool m_signalled;
};

PlayerEvent* PlayerCreateEvent(bool manualReset, bool initialState)
{
    return new PlayerEvent(manualReset, initialState);
}

int PlayerSetEvent(PlayerEvent* event)
{
    if (!event)
        return 0;
    event->set();
    return 1;
}

void PlayerResetEvent(PlayerEvent* event)
{
    if (event)
        event->reset();
}

unsigned int PlayerWaitForSingleObject(PlayerEvent* event, unsigned int ms)
{
    return event ? event->wait(ms) : PlayerWaitNoObject;
}

void PlayerCloseHandle(PlayerEvent* event)
{
    delete event;
}

} // namespace Player
} // namespace Zanvel
