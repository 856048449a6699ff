/*
 * Scales an onset function and picks its peaks in one pass. A value must be the first maximum of
 * its neighbourhood, reach a decaying threshold and exceed `delta`, alone or above a local mean.
 * OnsetDetector::Beats normalises first, so its `delta` counts in standard deviations.
 */
#include "Peaks.h"

#include <algorithm>
#include <cmath>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {
namespace Peaks {

namespace {

using Values = std::vector<double>;

int clampedBegin(long long index)
{
    return static_cast<int>(std::max(index, 0LL));
}

int clampedEnd(long long index, int size)
{
    return static_cast<int>(std::min(index, static_cast<long long>(size)));
}

// Whether values[n] is the first largest value of values[begin, end).
bool isFirstMaximum(Values const& values, int n, int begin, int end)
{
    // A negative width leads to an empty range, which has no maximum.
    if (begin >= end)
        return false;
    return std::max_element(values.begin() + begin, values.begin() + end) - values.begin() == n;
}

// The mean of values[begin, end); false for an empty range.
bool meanOf(Values const& values, int begin, int end, double& mean)
{
    if (begin >= end)
        return false;
    double sum = 0.0;
    for (int i = begin; i < end; ++i)
        sum += values[i];
    mean = sum / (end - begin);
    return true;
}

} // namespace

void normalise(std::vector<double>& values)
{
    if (values.empty())
        return;
    double sum = 0.0;
    double squares = 0.0;
    for (double const value : values) {
        sum += value;
        squares += value * value;
    }
    double const count = static_cast<double>(values.size());
    double const mean = sum / count;
    // For 1, 2, 3 this is sqrt((14 - 6 * 2) / 3), about 0.816.
    double deviation = std::sqrt((squares - sum * mean) / count);
    if (deviation == 0.0)
        deviation = 1.0;
    for (double& value : values)
        value = (value - mean) / deviation;
}

std::map<int, double> findPeaks(std::vector<double> const& values, int width, double delta, double alpha,
                                bool relative)
{
    std::map<int, double> peaks;
    if (values.empty())
        return peaks;
    int const size = static_cast<int>(values.size());
    // The wider type keeps 3 * w and n + w + 1 from overflowing before they are clamped.
    long long const w = width;
    double threshold = values[0];
    for (int n = 0; n < size; ++n) {
        double const x = values[n];
        // Updated for every value, before any test can skip it. With alpha 0.84, a threshold of 2
        // and x = 1 give 1.84, so x fails; a following 3 lifts the threshold to 3 and passes.
        threshold = std::max(x, alpha * threshold + (1.0 - alpha) * x);
        // Since equal values count only once, two accepted peaks are always more than `width`
        // apart.
        if (!isFirstMaximum(values, n, clampedBegin(n - w), clampedEnd(n + w + 1, size)))
            continue;
        if (threshold > x)
            continue;
        if (!relative) {
            if (x > delta)
                peaks.emplace(n, 0.0);
            continue;
        }
        double mean = 0.0;
        // For width 6 and n = 20 the mean covers values 2 to 25, the peak included. Width 0 leaves
        // no values, so no relative peak is recorded.
        if (meanOf(values, clampedBegin(n - 3 * w), clampedEnd(n + w, size), mean) && x > mean + delta)
            peaks.emplace(n, x - mean);
    }
    return peaks;
}

} // namespace Peaks
} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
