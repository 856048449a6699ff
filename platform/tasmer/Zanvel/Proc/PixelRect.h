#pragma once

namespace Zanvel {
namespace Proc {

// A part of a frame, in pixels.
struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

} // namespace Proc
} // namespace Zanvel
