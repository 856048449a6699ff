#pragma once

#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>

// Two rows of pixels mixed by a weight a pixel, out = a * (kWeightOne - w) + b * w rounded as
// mixByte rounds every byte: four pixels at a time with SSE2, eight with AVX2 and sixteen with
// AVX-512, each giving the bytes of the others.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// `weights` holds one weight (0 .. kWeightOne) for each of the `width` pixels; `out` overlaps
// neither row.
void mixRowsWeighted(std::uint8_t const* a, std::uint8_t const* b, std::int32_t const* weights, int width,
                     std::uint8_t* out);
// ...with `code` where the processor runs it, SSE2 otherwise.
void mixRowsWeightedWith(VectorCode code, std::uint8_t const* a, std::uint8_t const* b, std::int32_t const* weights,
                         int width, std::uint8_t* out);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
