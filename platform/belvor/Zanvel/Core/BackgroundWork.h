#pragma once

#include <functional>

#include <pthread.h>

namespace Zanvel {
namespace Core {

// Runs one piece of work, when there is one, on a thread of its own while the thread that makes
// the object goes on; wait() or the end of the object joins it. The work runs at its maker's
// priority, since its maker waits for it. The thread begins on another of the allowed processors
// than its maker's: a new thread is queued beside the thread that made it and, picked before it,
// holds its maker off that processor for a whole scheduler tick while the others may idle. Once
// it runs, it may move to any of them. Without a thread the work runs before the constructor
// returns. A moved object takes the thread over; the one it came from holds none.
class BackgroundWork
{
public:
    explicit BackgroundWork(std::function<void()> work = {});
    ~BackgroundWork();

    BackgroundWork(BackgroundWork&& other) noexcept;
    BackgroundWork& operator=(BackgroundWork&& other) noexcept;
    BackgroundWork(BackgroundWork const&) = delete;
    BackgroundWork& operator=(BackgroundWork const&) = delete;

    void wait();

private:
    // The work with the processors it may use once it runs: made by the maker, then the thread's.
    struct Start;

    static void* run(void* start);

    // Made and joined by the object's owner.
    pthread_t thread{};
    bool started = false;
};

} // namespace Core
} // namespace Zanvel
