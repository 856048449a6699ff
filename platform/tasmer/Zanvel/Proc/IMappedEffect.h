#pragma once

#include "Zanvel/IRefCountable.h"

namespace Zanvel {
namespace Proc {

// The handle of an effect placed on a smart map over a window of its time. The effect acts
// there exactly as long as its handle lives. Times are microseconds.
class IMappedEffect : public virtual IRefCountable
{
public:
    virtual long long GetStart() const = 0;
    virtual long long GetEnd() const = 0;
};

} // namespace Proc
} // namespace Zanvel
