#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>

namespace Zanvel {
namespace Proc {
namespace Kernels {

// One row of a warp's looks at its look steps only (LookSteps.h), a value an array of
// lookStepCount(width): where the step's pixel samples the outgoing and the incoming picture, in
// fixed point, and the incoming picture's weight with kWeightExtraBits more fraction bits than a
// WarpRow keeps, so that the pixels between steps round it only once.
struct SteppedRow
{
    static int constexpr kWeightExtraBits = 8;

    std::int32_t const* fromX;
    std::int32_t const* fromY;
    std::int32_t const* toX;
    std::int32_t const* toY;
    std::int32_t const* weight;
    int width;
};

// Draws output row `y` from `row` byte for byte as mixWarpedRow draws the WarpRow that
// fillBetweenSteps fills from its steps, but reckons each pixel's places and weight as it
// samples them, a step of pixels at a time, instead of writing a row of them and reading it
// back. Only with AVX2, for rows where both pictures' places leave their rows, which the row
// mixer draws by no cheaper way, and rows where the outgoing picture's places leave their row and
// the incoming picture stands still, each pixel looking at its own: false, and nothing drawn, for
// any other row or code. `pixelWeights`, where given, are the weights of the row's pixels, as a
// WarpRow keeps them, in place of those of the steps.
bool mixSteppedRowWith(VectorCode code, TransitionFrames const& frames, int y, SteppedRow const& row,
                       std::int32_t const* pixelWeights = nullptr);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
