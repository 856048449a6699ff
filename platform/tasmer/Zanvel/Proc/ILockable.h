#pragma once

#include "Zanvel/IRefCountable.h"

namespace Zanvel {
namespace Proc {

// A stream that a thread can hold for itself while it changes what the stream shows: between
// Lock() and Unlock() every call of another thread into the stream waits, while the holding
// thread may go on reading. Locks nest on the holding thread; each Lock() needs its Unlock()
// from the same thread.
class ILockable : public virtual IRefCountable
{
public:
    virtual void Lock() = 0;
    // Throws FilterException on a thread that does not hold the lock.
    virtual void Unlock() = 0;
};

} // namespace Proc
} // namespace Zanvel
