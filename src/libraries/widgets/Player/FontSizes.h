#pragma once

#include <array>

// The point sizes the title editor offers, smallest first. Other sizes that a title carries are
// added to the offer as they are met.
struct FontSizes
{
    static std::array<int, 20> const sizes;
};
