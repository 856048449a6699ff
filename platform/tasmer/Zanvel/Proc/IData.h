#pragma once

#include "Zanvel/IRefCountable.h"

namespace Zanvel {
namespace Proc {

// One unit that a stream delivers: a video frame or a block of audio samples. Times are
// microseconds on the timeline of the stream that delivered it.
class IData : public virtual IRefCountable
{
public:
    virtual long long GetTime() const = 0;
    virtual void SetTime(long long time) = 0;
    virtual long long GetDuration() const = 0;
    virtual void SetDuration(long long duration) = 0;
};

} // namespace Proc
} // namespace Zanvel
