#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/Settings.h"

#include <boost/function.hpp>

namespace Zanvel {
namespace Proc {

// What video and audio effects share: their settings and the time interval they act on.
class IEffectBase : public virtual IRefCountable
{
public:
    // The progress of an effect at `time` within the interval from `start` to `end`
    // (microseconds on the timeline of the effect filter's stream), as TimeToProgress::Linear.
    using ProgressFunction = boost::function<double(long long time, long long start, long long end)>;

    // Takes what the effect needs of `settings`, which may go away afterwards. Settings of
    // another class, or values the effect cannot use, throw FilterException.
    virtual void SetSettings(Settings const& settings) = 0;

    // Effects that change over time (fades) act on frames and samples from `start` to `end`
    // with the progress that `progress` gives for their time, and leave the rest unchanged;
    // without an interval they act everywhere with progress 1. Effects that change what the
    // frames are (size, pixel format) act on the whole stream whatever the interval. An end
    // before the start, or an empty function, throws FilterException.
    virtual void SetTimeInterval(long long start, long long end, ProgressFunction const& progress) = 0;
};

} // namespace Proc
} // namespace Zanvel
