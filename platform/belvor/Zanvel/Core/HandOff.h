#pragma once

// Work handed from one thread to another through a queue that the thread sanitizer cannot see
// into, such as a Qt posted event: the system's libraries are not built for the sanitizer, so it
// misses the lock inside the queue and takes the receiver's first look at what the sender wrote
// for a race. handOff(token) on the sending thread before the work enters the queue and
// takeOver(token) on the receiving thread once it comes out tell the sanitizer what the queue
// guarantees: everything the sender did before handOff is seen by the receiver after
// takeOver. The token is the object that travels (the posted event). Other builds do nothing.

#if defined(__SANITIZE_THREAD__)
#define ZANVEL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZANVEL_THREAD_SANITIZER 1
#endif
#endif

#ifdef ZANVEL_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace Zanvel {
namespace Core {

inline void handOff([[maybe_unused]] void const* token)
{
#ifdef ZANVEL_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void takeOver([[maybe_unused]] void const* token)
{
#ifdef ZANVEL_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(token));
#endif
}

} // namespace Core
} // namespace Zanvel
