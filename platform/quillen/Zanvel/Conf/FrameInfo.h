#pragma once

#include <cstdint>

namespace Zanvel {
namespace Conf {

// The frame size of a video format.
struct FrameInfo
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

} // namespace Conf
} // namespace Zanvel
