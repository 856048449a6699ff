#pragma once

#include "Zanvel/IRefCountable.h"

namespace Zanvel {
namespace Proc {

// The handle of a stream placed on a smart map. The piece stays on the map exactly as long as
// its handle lives; releasing the last reference takes it off. Times are microseconds.
class IMappedStream : public virtual IRefCountable
{
public:
    // Where the piece starts on the map (0 when placed).
    virtual long long GetStart() const = 0;
    // Throws FilterException for a start below 0.
    virtual void SetStart(long long start) = 0;
    // The duration of the placed stream.
    virtual long long GetDuration() const = 0;
    // The stacking order: pieces with a higher value lie above those with a lower one (0 when
    // placed). Of two pieces with the same value, the one that starts later lies above; of two
    // that also start together, the one placed later.
    virtual void SetZValue(int zValue) = 0;
};

} // namespace Proc
} // namespace Zanvel
