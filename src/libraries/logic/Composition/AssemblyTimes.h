#pragma once

#include "Composition/Range.h"

// Times that the video and audio assemblies place their pieces and effects by.
namespace Composition {

// Where an effect runs on the media core's clock: the whole window of its placement.
long long constexpr progressStart = 0;
long long constexpr progressEnd = 1000000;

// A range's length on the media core's clock (microseconds).
inline long long lengthUs(Range const& range)
{
    return (range.to - range.from) * 1000;
}

} // namespace Composition
