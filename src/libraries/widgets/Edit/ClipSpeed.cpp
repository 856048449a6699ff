/*
 * Computes a clip's speed from two durations and turns a speed into a whole percentage. A source
 * of 10 that takes 5 on the timeline gives 2.0, hence 200.
 */
#include "Edit/ClipSpeed.h"

#include "Timeline/Clip.h"
#include "Timeline/ClipTiming.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ClipSpeed {

bool isDefined(Timeline::Clip const* clip, Timeline::ClipTiming const& timing)
{
    return clip->sourceDuration > 0 && timing.sourceDuration > 0;
}

double of(Timeline::Clip const* clip, Timeline::ClipTiming const& timing)
{
    if (!isDefined(clip, timing))
        return 1.0;
    return static_cast<double>(clip->sourceDuration) / static_cast<double>(timing.sourceDuration);
}

int percent(double speed)
{
    double constexpr largest = static_cast<double>(std::numeric_limits<int>::max());
    double const value = speed * 100 + 0.5;
    // NaN fails the comparison and gives 0. Finite values are clamped before the cast, which is
    // undefined for a double outside the range of int.
    if (!std::isfinite(value))
        return value > 0 ? std::numeric_limits<int>::max() : 0;
    return static_cast<int>(std::clamp(value, 0.0, largest));
}

} // namespace ClipSpeed
