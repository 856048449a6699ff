#pragma once

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The sampling of a face's picture along a run of pixels whose places step evenly and stay
// inside the picture, away from its last row and column: no place needs holding to the edge,
// and with SSE2 two pixels are mixed at once. Gives the bytes of sampleBilinear darkened by a
// shade (tested equal).
namespace Zanvel {
namespace Proc {
namespace Kernels {

// A run of `count` pixels: the first at (x, y) in fixed point, each next one (stepX, stepY)
// further on. Every place lies in [0, width - 1) x [0, height - 1) of the picture.
struct InsideRun
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t stepX;
    std::int32_t stepY;
    int count;
};

// A channel darkened by `shade` (kWeightOne leaves it).
inline std::uint8_t shadedChannel(int channel, int shade)
{
    return static_cast<std::uint8_t>((channel * shade + kWeightOne / 2) >> kWeightShift);
}

// The plain form: each pixel through sampleBilinear, its colour darkened, its alpha kept.
inline void sampleInsideRunPlain(FrameView const& picture, int shade, InsideRun run, std::uint8_t* out)
{
    for (int index = 0; index < run.count; ++index) {
        std::uint8_t* pixel = out + index * kBytesPerPixel;
        sampleBilinear(picture, run.x + index * run.stepX, run.y + index * run.stepY, pixel);
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = shadedChannel(pixel[channel], shade);
    }
}

#if defined(__SSE2__)

// The weights of two pixels in 16-bit lanes: `a` in the low four, `b` in the high four.
[[gnu::always_inline]] inline __m128i weightsOfPairSse2(int a, int b)
{
    __m128i const packed = _mm_cvtsi32_si128(a | (b << 16));
    __m128i const doubled = _mm_unpacklo_epi16(packed, packed);
    return _mm_unpacklo_epi32(doubled, doubled);
}

// Pixels a and b mixed with their right and lower neighbours, as 16-bit lanes: a's channels in
// the low four, b's in the high four. Across, every product and sum stays below 2^16; down,
// the 32-bit products are built from their low and high halves, so the sums are those of
// sampleBilinear exactly.
[[gnu::always_inline]] inline __m128i samplePairSse2(std::uint8_t const* a, std::uint8_t const* b,
                                                     std::ptrdiff_t stride, __m128i across, __m128i down)
{
    __m128i const zero = _mm_setzero_si128();
    __m128i const one = _mm_set1_epi16(kWeightOne);
    __m128i const tops = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(a)),
                                            _mm_loadl_epi64(reinterpret_cast<__m128i const*>(b)));
    __m128i const bottoms = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(a + stride)),
                                               _mm_loadl_epi64(reinterpret_cast<__m128i const*>(b + stride)));
    __m128i const left = _mm_sub_epi16(one, across);
    __m128i const upper = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(tops, zero), left),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(tops, zero), across));
    __m128i const lower = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(bottoms, zero), left),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(bottoms, zero), across));
    __m128i const up = _mm_sub_epi16(one, down);
    __m128i const upperLow = _mm_mullo_epi16(upper, up);
    __m128i const upperHigh = _mm_mulhi_epu16(upper, up);
    __m128i const lowerLow = _mm_mullo_epi16(lower, down);
    __m128i const lowerHigh = _mm_mulhi_epu16(lower, down);
    __m128i const rounding = _mm_set1_epi32(1 << (2 * kWeightShift - 1));
    __m128i const first = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(upperLow, upperHigh),
                                                      _mm_unpacklo_epi16(lowerLow, lowerHigh)),
                                        rounding);
    __m128i const second = _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(upperLow, upperHigh),
                                                       _mm_unpackhi_epi16(lowerLow, lowerHigh)),
                                         rounding);
    return _mm_packs_epi32(_mm_srli_epi32(first, 2 * kWeightShift), _mm_srli_epi32(second, 2 * kWeightShift));
}

inline void sampleInsideRunSse2(FrameView const& picture, int shade, InsideRun run, std::uint8_t* out)
{
    std::uint8_t const* const data = picture.data;
    std::ptrdiff_t const stride = picture.stride;
    __m128i const shades = _mm_set_epi16(kWeightOne, static_cast<short>(shade), static_cast<short>(shade),
                                         static_cast<short>(shade), kWeightOne, static_cast<short>(shade),
                                         static_cast<short>(shade), static_cast<short>(shade));
    __m128i const half = _mm_set1_epi16(kWeightOne / 2);
    int const fractionShift = kFixedShift - kWeightShift;
    int const fractionMask = kWeightOne - 1;
    std::int32_t x = run.x;
    std::int32_t y = run.y;
    auto const pixelAt = [&](std::int32_t px, std::int32_t py) {
        return data + static_cast<std::ptrdiff_t>(py >> kFixedShift) * stride + (px >> kFixedShift) * kBytesPerPixel;
    };
    for (int index = 0; index < run.count; index += 2) {
        // An odd last pixel is mixed as both of the pair and stored once.
        bool const single = index + 1 == run.count;
        std::int32_t const nextX = single ? x : x + run.stepX;
        std::int32_t const nextY = single ? y : y + run.stepY;
        __m128i const across = weightsOfPairSse2((x >> fractionShift) & fractionMask, (nextX >> fractionShift) & fractionMask);
        __m128i const down = weightsOfPairSse2((y >> fractionShift) & fractionMask, (nextY >> fractionShift) & fractionMask);
        __m128i const mixed = samplePairSse2(pixelAt(x, y), pixelAt(nextX, nextY), stride, across, down);
        __m128i const shaded = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(mixed, shades), half), kWeightShift);
        __m128i const bytes = _mm_packus_epi16(shaded, shaded);
        std::uint8_t* pixel = out + index * kBytesPerPixel;
        if (single) {
            auto const packed = static_cast<std::int32_t>(_mm_cvtsi128_si32(bytes));
            std::memcpy(pixel, &packed, kBytesPerPixel);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pixel), bytes);
        }
        x = nextX + run.stepX;
        y = nextY + run.stepY;
    }
}

#endif

#if defined(__x86_64__)
// The same with AVX2, four pixels at a time; only where the processor has it, and only for a
// picture whose bytes all lie within 2^31 of its first, since their places are 32-bit offsets.
void sampleInsideRunAvx2(FrameView const& picture, int shade, InsideRun run, std::uint8_t* out);
bool hasAvx2();
#endif

// The run drawn the fastest way the processor has.
void sampleInsideRun(FrameView const& picture, int shade, InsideRun run, std::uint8_t* out);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
