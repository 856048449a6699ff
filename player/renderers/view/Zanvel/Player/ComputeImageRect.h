#pragma once

#include "Zanvel/Conf/FrameInfo.h"
#include "Zanvel/Proc/Size.h"

#include <cstdint>

namespace Zanvel {
namespace Player {

// How a frame is fitted into a view.
enum ViewResizeMode
{
    ResizeFit = 0,      // the largest image inside the view, letter- or pillar-boxed
    ResizeStretch = 1,  // the whole view, the aspect not kept
    ResizeOriginal = 2, // scale 1 when it fits, else as ResizeFit
    ResizeHalf = 3,
    ResizeDouble = 4,
    ResizeFill = 5,     // the smallest image covering the view, the excess cut off
};

// A display aspect forced on the frame.
enum AspectRatioMode
{
    AspectSource = 0,
    Aspect4x3 = 1,
    Aspect16x9 = 2,
    Aspect185 = 3,
    Aspect235 = 4,
};

// The margins between the view's edges and the image; negative where the image overhangs.
struct ImageMargins
{
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// Throws std::out_of_range for an aspect outside AspectRatioMode.
ImageMargins ComputeImageRect(ViewResizeMode mode, AspectRatioMode aspect, Conf::FrameInfo const& frame, Proc::Size const& view);

} // namespace Player
} // namespace Zanvel
