#pragma once

#include <mutex>

namespace Zanvel {
namespace Player {

// A recursive mutex: the thread that holds it may lock it again.
class PlayerMutex
{
public:
    void lock_mutex(int = 0) { m_mutex.lock(); }
    void unlock_mutex() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a PlayerMutex for its scope.
class PlayerMutexLock
{
public:
    explicit PlayerMutexLock(PlayerMutex* mutex, int = 0) : m_mutex(mutex) { m_mutex->lock_mutex(); }
    ~PlayerMutexLock() { m_mutex->unlock_mutex(); }
    PlayerMutexLock(PlayerMutexLock const&) = delete;
    PlayerMutexLock& operator=(PlayerMutexLock const&) = delete;

private:
    PlayerMutex* m_mutex;
};

} // namespace Player
} // namespace Zanvel
