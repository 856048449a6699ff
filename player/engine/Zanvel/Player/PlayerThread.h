#pragma once

#include <boost/shared_ptr.hpp>

#include <memory>

namespace Zanvel {
namespace Player {

// The native identifier of a thread, as PlayerGetCurrentThreadId gives it.
using PlayerThreadId = unsigned long;

// A thread that pauses where its procedure calls block_while_paused(). Destroying it wakes it
// and lets it run on detached; it does not join.
class PlayerThread
{
public:
    using Procedure = unsigned int (*)(PlayerThread*);

    PlayerThread(void* userData, bool paused);
    ~PlayerThread();
    PlayerThread(PlayerThread const&) = delete;
    PlayerThread& operator=(PlayerThread const&) = delete;

    void* userData() const { return m_userData; }

    void set_paused(bool paused);
    void block_while_paused();
    bool is_paused() const;

    // Runs `procedure` with this thread on a new system thread; its identifier goes to `id`.
    void launch(Procedure procedure, PlayerThreadId* id);
    void join();

private:
    struct State;

    void* const m_userData;
    // The pause flag, its lock and condition and the system thread; see PlayerThread.cpp.
    std::unique_ptr<State> m_state;
};

unsigned int constexpr kPlayerCreateSuspended = 1;
// The all-bits-set result of suspending or resuming no thread.
unsigned int constexpr kPlayerNoThread = static_cast<unsigned int>(-1);

// A new thread already running `procedure`; flags bit 1 starts it paused. The stack size is
// ignored; `id`, when not null, receives the thread's identifier.
boost::shared_ptr<PlayerThread> PlayerCreateThread(unsigned int stackSize, PlayerThread::Procedure procedure, void* userData,
                                                   unsigned int flags, PlayerThreadId* id);
// kPlayerNoThread for an empty pointer, else 0.
unsigned int PlayerSuspendThread(boost::shared_ptr<PlayerThread> thread);
// kPlayerNoThread for an empty pointer, else 1.
unsigned int PlayerResumeThread(boost::shared_ptr<PlayerThread> thread);
// No effect on this platform.
void PlayerSetThreadPriority(boost::shared_ptr<PlayerThread> thread, int priority);
PlayerThreadId PlayerGetCurrentThreadId();
// Joins the thread without time limit; the limit is ignored. Returns 0.
unsigned int PlayerWaitForSingleObject(boost::shared_ptr<PlayerThread> thread, unsigned int ms);
void PlayerCloseHandle(boost::shared_ptr<PlayerThread>& thread);

} // namespace Player
} // namespace Zanvel
