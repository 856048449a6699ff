#pragma once

#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>

// Warps whose sample places and weights change smoothly along a row reckon them at look steps
// only, every kLookStep pixels and at the row's last pixel, and fill the pixels between on the
// straight line: that saves most of their arithmetic. Those that change smoothly down the frame
// too reckon them on every kLookStep-th row only, and the rows between take their steps on the
// straight line between those rows'.
namespace Zanvel {
namespace Proc {
namespace Kernels {

int constexpr kLookStep = 8;

// How many look steps a row `width` pixels wide (at least 1) has, and the column of each.
inline int lookStepCount(int width)
{
    return (width - 1 + kLookStep - 1) / kLookStep + 1;
}

inline int lookStepColumn(int step, int width)
{
    return step * kLookStep < width - 1 ? step * kLookStep : width - 1;
}

// Fills `values`, a row `width` pixels wide, from the values at its look steps: each step's
// column takes its value, and the pixels between two steps at `first` and `last` lie on the
// straight line, value(first + k) = start + rise * k / span rounded to the nearest, halves up,
// for either sign of `rise`, reckoned as floor((2 rise k + span) / (2 span)). Every code gives
// the same values.
void fillBetweenSteps(std::int32_t const* steps, int width, std::int32_t* values);
void fillBetweenStepsWith(VectorCode code, std::int32_t const* steps, int width, std::int32_t* values);

// The `count` step values `k` rows of `span` below the steps `upper` on the straight line to
// `lower`, rounded as fillBetweenSteps rounds. Every code gives the same values.
void stepsBetweenRows(std::int32_t const* upper, std::int32_t const* lower, int count, int k, int span,
                      std::int32_t* out);
void stepsBetweenRowsWith(VectorCode code, std::int32_t const* upper, std::int32_t const* lower, int count, int k,
                          int span, std::int32_t* out);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
