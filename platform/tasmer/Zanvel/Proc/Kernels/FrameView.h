#pragma once

#include <cstddef>
#include <cstdint>

namespace Zanvel {
namespace Proc {
namespace Kernels {

int constexpr kBytesPerPixel = 4;

// A BGRA picture with straight alpha as the kernels see it: where its rows lie and how big it is.
struct FrameView
{
    std::uint8_t const* data = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    std::uint8_t const* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
};

struct MutableFrameView
{
    std::uint8_t* data = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    std::uint8_t* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
};

// The rows `begin` up to `end` (not included) that one call draws, so that a frame can be
// split over several cores.
struct RowRange
{
    int begin = 0;
    int end = 0;
};

// What a transition kernel draws from: the outgoing and the incoming picture, of one size
// with the output, and the progress from 0 (all outgoing) to 1 (all incoming).
struct TransitionFrames
{
    FrameView from;
    FrameView to;
    MutableFrameView out;
    double progress = 0.0;
};

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
