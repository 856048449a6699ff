/*
 * Implements a lock that its holder may take again, from a mutex, a condition variable, a thread
 * id and a depth. The mutex guards only this bookkeeping and is free between Lock and Unlock, so
 * each Lock needs its own Unlock on the same thread.
 */
#include "Zanvel/Proc/StreamLock.h"

#include "Zanvel/Proc/ProcException.h"

namespace Zanvel {
namespace Proc {

void StreamLock::Lock()
{
    std::thread::id const self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait(lock, [&] { return depth_ == 0 || holder_ == self; });
    holder_ = self;
    ++depth_;
}

void StreamLock::Unlock()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (depth_ == 0 || holder_ != std::this_thread::get_id())
            ZANVEL_THROW(FilterException, "A stream is unlocked by a thread that does not hold its lock");
        if (--depth_ > 0)
            return;
        holder_ = std::thread::id();
    }
    released_.notify_all();
}

StreamLock::Guard::Guard(StreamLock& lock)
    : lock_(lock)
{
    lock_.Lock();
}

StreamLock::Guard::~Guard()
{
    lock_.Unlock();
}

} // namespace Proc
} // namespace Zanvel
