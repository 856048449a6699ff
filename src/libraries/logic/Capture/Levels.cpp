#include "Capture/Levels.h"

#include <algorithm>
#include <cmath>

namespace Capture {

int volumePercent(float level)
{
    if (!std::isfinite(level))
        return 0;
    // The product in single precision, the half added in double: 0.634 gives 63, 0.636 64.
    float const percent = level * 100.0f;
    double const rounded = std::trunc(static_cast<double>(percent) + 0.5);
    return static_cast<int>(std::clamp(rounded, 0.0, 100.0));
}

double clampedPeak(float peak)
{
    if (std::isnan(peak))
        return 0.0;
    return std::clamp(static_cast<double>(peak), 0.0, 1.0);
}

} // namespace Capture
