#include "Zanvel/Proc/Kernels/BoxRows.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/PixelOpsSse2.h"

#include <algorithm>
#include <cstring>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// The pixel `x` of a row, held to its ends.
std::uint8_t const* heldPixel(std::uint8_t const* row, int width, int x)
{
    return row + std::clamp(x, 0, width - 1) * kBytesPerPixel;
}

// step(x, entering, leaving) for every pixel of a row in order, with the pixels that enter and
// leave the box there. Only the ends of the row reach past its edges.
template <class Step>
void walkBoxes(std::uint8_t const* in, int width, int radius, Step const& step)
{
    int const innerBegin = std::min(radius, width);
    int const innerEnd = std::max(innerBegin, width - radius - 1);
    for (int x = 0; x < innerBegin; ++x)
        step(x, heldPixel(in, width, x + radius + 1), heldPixel(in, width, x - radius));
    for (int x = innerBegin; x < innerEnd; ++x)
        step(x, in + (x + radius + 1) * kBytesPerPixel, in + (x - radius) * kBytesPerPixel);
    for (int x = innerEnd; x < width; ++x)
        step(x, heldPixel(in, width, x + radius + 1), heldPixel(in, width, x - radius));
}

void blurAcrossPlain(std::uint8_t const* __restrict in, int width, int radius, BoxAverage average,
                     std::uint8_t* __restrict target)
{
    int sums[kBytesPerPixel] = {};
    for (int k = -radius; k <= radius; ++k) {
        for (int channel = 0; channel < kBytesPerPixel; ++channel)
            sums[channel] += heldPixel(in, width, k)[channel];
    }
    walkBoxes(in, width, radius, [&](int x, std::uint8_t const* entering, std::uint8_t const* leaving) {
        for (int channel = 0; channel < kBytesPerPixel; ++channel) {
            target[x * kBytesPerPixel + channel] = average(sums[channel]);
            sums[channel] += entering[channel] - leaving[channel];
        }
    });
}

#if defined(__SSE2__)
// blurAcrossPlain with the four sums of a pixel's channels in the 32-bit lanes of a register,
// averaged by the same single-precision sums and products.
void blurAcrossSse2(std::uint8_t const* in, int width, int radius, BoxAverage average, std::uint8_t* target)
{
    __m128i sums = _mm_setzero_si128();
    for (int k = -radius; k <= radius; ++k)
        sums = _mm_add_epi32(sums, lanesOfPixelSse2(heldPixel(in, width, k)));
    __m128 const offset = _mm_set1_ps(average.offset);
    __m128 const inverse = _mm_set1_ps(average.inverse);
    walkBoxes(in, width, radius, [&](int x, std::uint8_t const* entering, std::uint8_t const* leaving) {
        __m128i const means = _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(sums), offset), inverse));
        __m128i const bytes = _mm_packus_epi16(_mm_packs_epi32(means, means), _mm_setzero_si128());
        auto const packed = static_cast<std::int32_t>(_mm_cvtsi128_si32(bytes));
        std::memcpy(target + x * kBytesPerPixel, &packed, kBytesPerPixel);
        sums = _mm_sub_epi32(_mm_add_epi32(sums, lanesOfPixelSse2(entering)), lanesOfPixelSse2(leaving));
    });
}
#endif

} // namespace

void blurAcross(std::uint8_t const* in, int width, int radius, BoxAverage average, std::uint8_t* target)
{
    blurAcrossWith(fastestVectorCode(), in, width, radius, average, target);
}

void blurAcrossWith(VectorCode code, std::uint8_t const* in, int width, int radius, BoxAverage average,
                    std::uint8_t* target)
{
#if defined(__SSE2__)
    if (code != VectorCode::Plain) {
        blurAcrossSse2(in, width, radius, average, target);
        return;
    }
#else
    (void)code;
#endif
    blurAcrossPlain(in, width, radius, average, target);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
