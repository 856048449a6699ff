#pragma once

#include "Zanvel/Proc/ILockable.h"

#include <vector>

namespace Composition {

// Takes the locks of an engine one after the other. Ended before commit(), as when a later
// Lock() throws, it gives back the locks it took, the last one first, so a failed lock()
// leaves nothing held.
class EngineLockSequence
{
public:
    EngineLockSequence() = default;
    ~EngineLockSequence()
    {
        for (auto lockable = taken.rbegin(); lockable != taken.rend(); ++lockable)
            (*lockable)->Unlock();
    }

    EngineLockSequence(EngineLockSequence const&) = delete;
    EngineLockSequence& operator=(EngineLockSequence const&) = delete;

    void lock(Zanvel::Proc::ILockable& lockable)
    {
        lockable.Lock();
        taken.push_back(&lockable);
    }

    // Every lock is in place: the sequence keeps them held.
    void commit()
    {
        taken.clear();
    }

private:
    std::vector<Zanvel::Proc::ILockable*> taken;
};

} // namespace Composition
