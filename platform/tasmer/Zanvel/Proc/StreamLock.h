#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Zanvel {
namespace Proc {

// The lock behind ILockable: one thread holds it at a time, as often as it takes it. Every
// operation of a lockable stream takes it for its own duration, so a holder's reads pass and
// other threads wait.
class StreamLock
{
public:
    void Lock();
    // Throws FilterException on a thread that does not hold the lock.
    void Unlock();

    // Holds the lock for one scope.
    class Guard
    {
    public:
        explicit Guard(StreamLock& lock);
        ~Guard();

        Guard(Guard const&) = delete;
        Guard& operator=(Guard const&) = delete;

    private:
        StreamLock& lock_;
    };

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id holder_;
    unsigned depth_ = 0;
};

} // namespace Proc
} // namespace Zanvel
