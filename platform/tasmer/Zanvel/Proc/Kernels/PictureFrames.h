#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"

namespace Zanvel {
namespace Proc {
namespace Kernels {

// What a picture-effect kernel draws from: one BGRA picture with straight alpha, the output
// of the same size, the time in seconds since the start of the effect's interval and the
// interval's progress (animated kinds are functions of these, so a frame reached by seeking
// equals the one reached by playing).
struct PictureFrames
{
    FrameView in;
    MutableFrameView out;
    double seconds = 0.0;
    // The progress of the effect's interval at this frame, 0 .. 1.
    double progress = 0.0;
};

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
