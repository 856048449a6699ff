#pragma once

#include "TemprilExport.h"

#include <map>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

// Normalisation and adaptive peak picking of an onset function.
namespace Peaks {

// Scales the values to mean 0 and (population) standard deviation 1; constant values only
// lose their mean.
TEMPRIL_EXPORT void normalise(std::vector<double>& values);

// The local maxima within `width` values on either side that reach an exponential threshold
// decaying by `alpha`. With `relative` a peak must exceed the mean of the values from 3 x width
// before it to width after it (exclusive) by more than `delta` and is recorded with its height
// above that mean; otherwise it must exceed `delta` and is recorded with 0.
TEMPRIL_EXPORT std::map<int, double> findPeaks(std::vector<double> const& values, int width, double delta,
                                               double alpha, bool relative);

} // namespace Peaks
} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
