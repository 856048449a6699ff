#pragma once

#include <functional>

#include <pthread.h>
#include <sched.h>

// Runs one piece of work, when there is one, on a thread of its own while the thread that makes
// the object goes on; wait() or the end of the object joins it. The work runs at its maker's
// priority, since its maker waits for it. The thread begins on another of the allowed processors
// than its maker's: a new thread is queued beside the thread that made it and, picked before it,
// holds its maker off that processor for a whole scheduler tick while the others may idle. Once
// it runs, it may move to any of them. Without a thread the work runs before the constructor
// returns.
class BackgroundWork
{
public:
    explicit BackgroundWork(std::function<void()> work);
    ~BackgroundWork();

    BackgroundWork(BackgroundWork const&) = delete;
    BackgroundWork& operator=(BackgroundWork const&) = delete;

    void wait();

private:
    static void* run(void* self);

    // Written by the maker before the thread starts; read by the thread alone afterwards.
    std::function<void()> work;
    cpu_set_t allowed;
    bool movedAway = false;
    // Made and joined by the maker.
    pthread_t thread{};
    bool started = false;
};
