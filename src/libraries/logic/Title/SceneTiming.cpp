/*
 * Converts double times and speeds to int milliseconds, clamping before the cast because casting
 * an out-of-range double to int is undefined.
 */
#include "Title/SceneTiming.h"

#include <cmath>
#include <limits>

namespace Overlay {

double playSpeed(double speed)
{
    return std::isfinite(speed) && speed > 0.0 ? speed : 1.0;
}

int truncatedTime(double time)
{
    double const low = std::numeric_limits<int>::min();
    double const high = std::numeric_limits<int>::max();
    // fmax ignores a NaN and would return `low`, so NaN is caught first.
    if (std::isnan(time))
        return 0;
    return static_cast<int>(std::trunc(std::fmin(std::fmax(time, low), high)));
}

int scaledLength(double length, double speed)
{
    int const scaled = truncatedTime(length / playSpeed(speed));
    return scaled < 0 ? 0 : scaled;
}

} // namespace Overlay
