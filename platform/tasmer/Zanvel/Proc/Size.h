#pragma once

#include <cstdint>

namespace Zanvel {
namespace Proc {

// A width and a height in pixels.
struct Size
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

} // namespace Proc
} // namespace Zanvel
