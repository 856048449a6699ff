/*
 * Runs a procedure on a system thread that can be paused, resumed and joined through handle-style
 * functions. Pausing is cooperative: suspending only sets a flag under the mutex, and the thread
 * stops when its procedure next calls block_while_paused(). PlayerCreateThread builds the object
 * with its initial pause state and then launches it, so the flag is in place before the procedure
 * looks at it.
 */
#include "Zanvel/Player/PlayerThread.h"

#include <glog/logging.h>

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <pthread.h>

namespace Zanvel {
namespace Player {

struct PlayerThread::State
{
    mutable boost::mutex mutex;
    boost::condition_variable wake;
    // Guarded by mutex.
    bool paused = false;
    // Written by launch() and read by join() and the destructor, on the owner's threads.
    std::unique_ptr<boost::thread> thread;
};

PlayerThread::PlayerThread(void* userData, bool paused) : m_userData(userData), m_state(new State)
{
    m_state->paused = paused;
}

PlayerThread::~PlayerThread()
{
    set_paused(false);
    if (m_state->thread)
        m_state->thread->detach();
}

void PlayerThread::set_paused(bool paused)
{
    boost::lock_guard<boost::mutex> lock(m_state->mutex);
    // A flag and not a count: one resume undoes any number of suspends.
    m_state->paused = paused;
    m_state->wake.notify_all();
}

void PlayerThread::block_while_paused()
{
    boost::unique_lock<boost::mutex> lock(m_state->mutex);
    m_state->wake.wait(lock, [this] { return !m_state->paused; });
}

bool PlayerThread::is_paused() const
{
    boost::lock_guard<boost::mutex> lock(m_state->mutex);
    return m_state->paused;
}

namespace {

// A thread procedure's top: what escapes it is logged, never the end of the process.
void runPlayerProcedure(PlayerThread::Procedure procedure, PlayerThread* thread)
{
    try
    {
        procedure(thread);
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "A player thread ended by an exception: " << error.what();
    }
}

} // namespace

void PlayerThread::launch(Procedure procedure, PlayerThreadId* id)
{
    // The identifier is known before the thread runs, so that a procedure that reads it (through
    // its owner) finds it set.
    boost::mutex started;
    boost::condition_variable startedWake;
    bool known = false;
    PlayerThreadId launchedId = 0;
    // `procedure` and `this` are copied because the procedure can run on after this call; the
    // locals taken by reference are used only inside the locked block, before launch() can return.
    m_state->thread.reset(new boost::thread([&, procedure, this] {
        {
            boost::lock_guard<boost::mutex> lock(started);
            launchedId = PlayerGetCurrentThreadId();
            if (id)
                *id = launchedId;
            known = true;
            startedWake.notify_all();
        }
        runPlayerProcedure(procedure, this);
    }));
    boost::unique_lock<boost::mutex> lock(started);
    // Testing `known` covers a thread that signals before this wait begins; without it that wake
    // would be lost and the wait might not end.
    startedWake.wait(lock, [&] { return known; });
}

void PlayerThread::join()
{
    // A second join does nothing, as a joined thread is no longer joinable.
    if (m_state->thread && m_state->thread->joinable())
        m_state->thread->join();
}

boost::shared_ptr<PlayerThread> PlayerCreateThread(unsigned int, PlayerThread::Procedure procedure, void* userData,
                                                   unsigned int flags, PlayerThreadId* id)
{
    // Flags of 1 pause it from the start: the system thread still runs, but waits at the
    // procedure's first block_while_paused().
    boost::shared_ptr<PlayerThread> thread(new PlayerThread(userData, (flags & kPlayerCreateSuspended) != 0));
    thread->launch(procedure, id);
    return thread;
}

unsigned int PlayerSuspendThread(boost::shared_ptr<PlayerThread> thread)
{
    if (!thread)
        return kPlayerNoThread;
    thread->set_paused(true);
    return 0;
}

unsigned int PlayerResumeThread(boost::shared_ptr<PlayerThread> thread)
{
    if (!thread)
        return kPlayerNoThread;
    thread->set_paused(false);
    return 1;
}

void PlayerSetThreadPriority(boost::shared_ptr<PlayerThread>, int)
{
}

PlayerThreadId PlayerGetCurrentThreadId()
{
    return static_cast<PlayerThreadId>(pthread_self());
}

unsigned int PlayerWaitForSingleObject(boost::shared_ptr<PlayerThread> thread, unsigned int)
{
    if (thread)
        thread->join();
    return 0;
}

void PlayerCloseHandle(boost::shared_ptr<PlayerThread>& thread)
{
    // Drops the caller's reference only; the object goes when the last shared pointer does.
    thread.reset();
}

} // namespace Player
} // namespace Zanvel
