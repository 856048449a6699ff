#pragma once

#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/RefCountImpl.h"

#include <algorithm>
#include <optional>

namespace Zanvel {
namespace Proc {

// What the effects of this library share: reference counting and the time interval with its
// progress function.
template <class Interface>
class EffectBase : public RefCounted<Interface>
{
public:
    using ProgressFunction = typename Interface::ProgressFunction;

    void SetTimeInterval(long long start, long long end, ProgressFunction const& progress) override
    {
        if (end < start)
            ZANVEL_THROW(FilterException, "An effect's time interval cannot end before it starts");
        if (!progress)
            ZANVEL_THROW(FilterException, "An effect's time interval needs a progress function");
        interval_ = Interval{start, end, progress};
    }

protected:
    // Whether the effect acts at `time`: always without an interval, else inside it.
    bool actsAt(long long time) const { return !interval_ || (time >= interval_->start && time <= interval_->end); }

    // The progress at `time`, held to 0 .. 1; 1 without an interval or where the function
    // gives no number.
    double progressAt(long long time) const
    {
        if (!interval_)
            return 1.0;
        double const progress = interval_->progress(time, interval_->start, interval_->end);
        return progress >= 0.0 ? std::min(progress, 1.0) : (progress < 0.0 ? 0.0 : 1.0);
    }

private:
    struct Interval
    {
        long long start;
        long long end;
        ProgressFunction progress;
    };

    std::optional<Interval> interval_;
};

} // namespace Proc
} // namespace Zanvel
