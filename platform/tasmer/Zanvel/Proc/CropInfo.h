#pragma once

#include <cstdint>

namespace Zanvel {
namespace Proc {

// A part cut off the edges of a frame, in pixels; all zero for the whole frame.
struct CropInfo
{
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t right = 0;
    std::uint32_t bottom = 0;
};

} // namespace Proc
} // namespace Zanvel
