#pragma once

#include "Zanvel/Proc/EffectBase.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace Zanvel {
namespace Proc {

// What the mixing effects share: they take settings of one class only and none at all if need
// be, and their progress runs over the window they are placed on. An effect given a time
// interval of its own has that interval laid onto the window, so an interval of 0 .. 1 000 000
// with the linear progress goes from 0 at the window's start to 1 at its end; an effect
// without one progresses linearly over the window.
template <class Interface, class SettingsClass>
class MixingEffectBase : public EffectBase<Interface>
{
public:
    using ProgressFunction = typename EffectBase<Interface>::ProgressFunction;

    void SetSettings(Settings const& settings) override
    {
        if (!dynamic_cast<SettingsClass const*>(&settings))
            ZANVEL_THROW(FilterException, "The effect of " + SettingsClass::CLASS_ID + " cannot take settings of "
                                              + settings.GetClassId());
    }

    void SetTimeInterval(long long start, long long end, ProgressFunction const& progress) override
    {
        EffectBase<Interface>::SetTimeInterval(start, end, progress);
        interval_ = std::make_pair(start, end);
    }

protected:
    // The progress at `time` of a map window, from 0 to 1.
    double progressOver(long long time, long long windowStart, long long windowEnd) const
    {
        if (!interval_)
            return std::clamp(TimeToProgress::Linear(time, windowStart, windowEnd), 0.0, 1.0);
        double const share = windowEnd > windowStart
                                 ? static_cast<double>(time - windowStart) / static_cast<double>(windowEnd - windowStart)
                                 : 1.0;
        auto const [start, end] = *interval_;
        long long const mapped = start + std::llround(share * static_cast<double>(end - start));
        return this->progressAt(mapped);
    }

private:
    std::optional<std::pair<long long, long long>> interval_;
};

} // namespace Proc
} // namespace Zanvel
