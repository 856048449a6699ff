#pragma once

#include "Zanvel/Proc/ProcException.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Zanvel {
namespace Proc {

// The speed-up factor of a filter: a positive, finite number.
inline double CheckedSpeedFactor(double factor)
{
    if (!(factor > 0.0) || !std::isfinite(factor))
        ZANVEL_THROW(FilterException, "A speed-up factor must be a positive number, not " + std::to_string(factor));
    return factor;
}

// A computed time in microseconds, rounded, and held within a range that later sums of times
// cannot overflow.
inline long long RoundedTime(double time)
{
    double constexpr kLimit = 4.0e18;
    return std::llround(std::clamp(time, -kLimit, kLimit));
}

} // namespace Proc
} // namespace Zanvel
