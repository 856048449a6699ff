#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace Kernels {

// For the kernels that uncover the incoming picture pixel by pixel: the progress at which each
// pixel turns, 0 .. 65535 for 0 .. 1, and how soft the turn is. A pixel whose value is t shows
// the incoming picture from progress t on, or over a band of `softness` after it. The map
// depends on the settings and the frame size only, so it is made once and serves every frame.
struct ThresholdMap
{
    static int constexpr kOne = 65536;

    int width = 0;
    int height = 0;
    // Share of the progress over which a pixel fades, 0 for a hard edge.
    double softness = 0.0;
    std::vector<std::uint16_t> values;

    void resize(int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
        values.assign(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight), 0);
    }

    std::uint16_t* row(int y) { return values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    std::uint16_t const* row(int y) const
    {
        return values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
};

// A share 0 .. 1 as a map value; 1 and more give the largest value.
std::uint16_t thresholdOf(double share);

// The incoming picture's weight (0 .. kWeightOne) for every map value at one progress, and one
// entry more, which the vector lookups read beside the last value's.
void thresholdWeights(std::vector<std::uint16_t>& weights, double progress, double softness);

// The weights of a row of `width` map values, a 32-bit weight a pixel, from the `weights` that
// thresholdWeights made: sixteen at a time where the processor has AVX-512, eight where it has
// AVX2, with `code` or the fastest code, each giving the values of the others.
void weightsOfThresholds(std::vector<std::uint16_t> const& weights, std::uint16_t const* thresholds, int width,
                         std::int32_t* out);
void weightsOfThresholdsWith(VectorCode code, std::vector<std::uint16_t> const& weights,
                             std::uint16_t const* thresholds, int width, std::int32_t* out);

// Mixes the two pictures of `frames` over `rows` by the map, which is of the frames' size.
void mixByThresholds(TransitionFrames const& frames, ThresholdMap const& map, RowRange rows);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
