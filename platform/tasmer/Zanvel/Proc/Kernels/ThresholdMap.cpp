#include "Zanvel/Proc/Kernels/ThresholdMap.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

int constexpr kLevels = ThresholdMap::kOne;

} // namespace

void thresholdWeights(std::vector<std::uint16_t>& weights, double progress, double softness)
{
    weights.resize(kLevels);
    if (softness <= 0.0) {
        // A pixel turns once the progress has passed its value; at progress 1 every pixel has.
        auto const turned = static_cast<long>(std::lround(std::clamp(progress, 0.0, 1.0) * kLevels));
        for (long level = 0; level < kLevels; ++level)
            weights[static_cast<std::size_t>(level)] = level < turned ? kWeightOne : 0;
        return;
    }
    // The band of softness runs ahead of the progress so that it has passed every pixel at 1.
    double const front = std::clamp(progress, 0.0, 1.0) * (1.0 + softness);
    for (long level = 0; level < kLevels; ++level) {
        double const share = (front - static_cast<double>(level) / kLevels) / softness;
        weights[static_cast<std::size_t>(level)] = static_cast<std::uint16_t>(weightOf(smoothStep(share)));
    }
}

std::uint16_t thresholdOf(double share)
{
    if (!(share > 0.0))
        return 0;
    return static_cast<std::uint16_t>(std::min<long>(std::lround(share * kLevels), kLevels - 1));
}

void mixByThresholds(TransitionFrames const& frames, ThresholdMap const& map, RowRange rows)
{
    std::vector<std::uint16_t> weights;
    thresholdWeights(weights, frames.progress, map.softness);
    // A weight for every byte of the row, so that the mixing runs as one plain loop.
    std::vector<std::uint16_t> byteWeights(static_cast<std::size_t>(frames.out.width) * kBytesPerPixel);
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint16_t const* thresholds = map.row(y);
        for (int x = 0; x < frames.out.width; ++x) {
            std::uint16_t const weight = weights[thresholds[x]];
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                byteWeights[static_cast<std::size_t>(x) * kBytesPerPixel + channel] = weight;
        }
        mixRowPerByte(frames.from.row(y), frames.to.row(y), frames.out.row(y), frames.out.width * kBytesPerPixel,
                      byteWeights.data());
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
