#pragma once

#include <cstdint>

namespace Zanvel {
namespace Conf {

// The frame size of a video format and the aspect ratio of one pixel (1:1 for square pixels).
struct FrameInfo
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t aspectX = 1;
    std::uint32_t aspectY = 1;
};

} // namespace Conf
} // namespace Zanvel
