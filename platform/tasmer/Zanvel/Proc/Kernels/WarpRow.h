#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace Kernels {

// Where one output pixel looks in each picture, and how much of the incoming one it shows.
struct WarpSample
{
    double fromX;
    double fromY;
    double toX;
    double toY;
    double weight;
};

// One row of a warp's looks in fixed point: where each output pixel samples the outgoing and
// the incoming picture (kFixedShift fraction bits) and the incoming picture's weight
// (0 .. kWeightOne), so that the pixel loop works on whole numbers only.
struct WarpRow
{
    explicit WarpRow(int width);

    std::vector<std::int32_t> fromX;
    std::vector<std::int32_t> fromY;
    std::vector<std::int32_t> toX;
    std::vector<std::int32_t> toY;
    std::vector<std::int32_t> weight;
};

// Draws output row `y` from the looks of `row`, which is as wide as the frames: each pixel
// mixes the two pictures sampled bilinear at its places; a picture a pixel does not show is
// not sampled there.
void mixWarpedRow(TransitionFrames const& frames, int y, WarpRow const& row);

// The fastest this build has, pixel for pixel equal to the plain one: a picture whose places in
// the row all lie on one of its rows is mixed down once for the row, and one whose pixels look
// at their own places on one of its rows is taken from that row as it is. Places scattered
// over the picture are sampled eight at a time where the processor has AVX2, and sixteen at a
// time where it has AVX-512, mixed as they are sampled with the other picture's scattered places
// or its row.
void mixWarpedRowFast(TransitionFrames const& frames, int y, WarpRow const& row);

// The same with the scattered places sampled by `code` where the processor runs it (the fast
// row mixer with SSE2 otherwise), pixel for pixel equal to the plain one.
void mixWarpedRowWith(VectorCode code, TransitionFrames const& frames, int y, WarpRow const& row);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
