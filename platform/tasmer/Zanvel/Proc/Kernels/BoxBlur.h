#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"

#include <cstdint>
#include <vector>

// Box blurs of a whole BGRA frame by running sums: the cost of a pixel does not grow with the
// radius. Passes of one box, across and then down each time; two passes give a tent, three
// come near a Gaussian.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// The largest radius the blurs take.
int constexpr kMaxBoxRadius = 127;

// The working rows of one pass of a blur.
struct BoxPassRows
{
    // The rows across that the pass down still needs, its running sums and its last two rows
    // drawn for the next pass.
    std::vector<std::uint8_t> across;
    std::vector<std::uint16_t> sums;
    std::vector<std::uint8_t> out;
};

// A blurred copy of a frame with its working rows, kept between frames.
class BoxBlur
{
public:
    // `in` blurred by `passes` passes of a box of `radius` (0 .. kMaxBoxRadius) pixels each
    // side, held to the edge; each pass rounds to bytes.
    void blur(FrameView const& in, int radius, int passes);
    // The same with plain loops only: the reference of the vector code, equal to the byte.
    void blurPlain(FrameView const& in, int radius, int passes);
    // `in` blurred as blur() does it, straight into `out`, a frame of its size, leaving the
    // blurred frame of view() as it was.
    void blurInto(FrameView const& in, MutableFrameView const& out, int radius, int passes);

    FrameView view() const;

private:
    // Sizes the blurred frame to `in`'s; the radius clamped, 0 when the blur leaves the
    // picture as it is.
    int start(FrameView const& in, int radius);
    MutableFrameView frame();

    int width_ = 0;
    int height_ = 0;
    // The blurred frame, rows packed.
    std::vector<std::uint8_t> pixels_;
    std::vector<BoxPassRows> passRows_;
};

// The radius of the box whose three passes come nearest a Gaussian of deviation `sigma`
// pixels, held to 0 .. kMaxBoxRadius.
int boxRadiusForGaussian(double sigma);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
