#pragma once

namespace Capture {

// A device's linear input level (1.0 for 100 %) in whole percent, halves rounded up, within
// 0 to 100.
int volumePercent(float level);

// A device's peak within 0.0 to 1.0; a peak that is not a number gives 0.0.
double clampedPeak(float peak);

} // namespace Capture
