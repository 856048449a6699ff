#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"
#include "Zanvel/Proc/PixelRect.h"

#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace Kernels {

// Scales a part of a BGRA picture into a part of another with the bilinear filter widened to the
// scale when it shrinks (each output pixel a tent-weighted mean of the source pixels it covers),
// across and then down, in fixed point. Keeps its weights between calls of the same sizes. The
// rows scaled across wait in a ring of as many rows as a target row mixes down, made as the
// target rows come to need them. The vector codes take the SSE2 loops, which give the plain
// code's bytes.
class Resampler
{
public:
    explicit Resampler(VectorCode code = fastestVectorCode());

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
        // The weights two taps at a time, the first in the low 16 bits, the second (0 past the
        // last tap) in the high ones; (count + 1) / 2 for each place.
        std::vector<std::int32_t> pairs;
    };

private:
    VectorCode code_;
    Taps across_;
    Taps down_;
    // The ring of source rows scaled across, four channels of 16 bits a pixel, source row r in
    // slot r % down_.count; only this object uses it.
    std::vector<std::uint16_t> acrossRows_;
};

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
