#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/PixelRect.h"

#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace Kernels {

// Scales a part of a BGRA picture into a part of another with the bilinear filter widened to the
// scale when it shrinks (each output pixel a tent-weighted mean of the source pixels it covers),
// across and then down, in fixed point. Keeps its weights between calls of the same sizes.
class Resampler
{
public:
    // `from` and `to` must lie inside their pictures and be at least one pixel.
    void Scale(FrameView const& in, PixelRect from, MutableFrameView const& out, PixelRect to);

    // The taps of one direction: each output place's first source place and weights.
    struct Taps
    {
        int sourceLength = 0;
        int targetLength = 0;
        int count = 0;
        std::vector<int> first;
        std::vector<std::int16_t> weights;
    };

private:
    Taps across_;
    Taps down_;
    // The source rows scaled across, four channels of 16 bits a pixel; only this object uses it.
    std::vector<std::uint16_t> acrossRows_;
};

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
