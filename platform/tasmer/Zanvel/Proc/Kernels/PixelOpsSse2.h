#pragma once

#include "Zanvel/Proc/Kernels/PixelOps.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstring>

// The bilinear sampler of PixelOps.h with SSE2, the four channels of a pixel in the four 32-bit
// lanes of a register; it gives the plain sampler's bytes (tested equal).
namespace Zanvel {
namespace Proc {
namespace Kernels {

// The four channels of a pixel as 32-bit lanes.
[[gnu::always_inline]] inline __m128i lanesOfPixelSse2(std::uint8_t const* pixel)
{
    std::int32_t packed = 0;
    std::memcpy(&packed, pixel, kBytesPerPixel);
    __m128i const zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), zero), zero);
}

// (kWeightOne - w) in the four low 16-bit lanes and w in the four high ones.
[[gnu::always_inline]] inline __m128i weightHalvesSse2(int weight)
{
    __m128i const pair = _mm_cvtsi32_si128(static_cast<std::int32_t>((static_cast<std::uint32_t>(weight) << 16)
                                                                     | static_cast<std::uint32_t>(kWeightOne - weight)));
    __m128i const doubled = _mm_unpacklo_epi16(pair, pair);
    return _mm_unpacklo_epi32(doubled, doubled);
}

// Pixels a and b, 16-bit lanes, mixed across by `halves` (weightHalvesSse2): a * (kWeightOne -
// w) + b * w + `rounding` in 32-bit lanes and shifted down by `shift`.
[[gnu::always_inline]] inline __m128i mixHalvesSse2(__m128i pixels, __m128i halves, __m128i rounding, int shift)
{
    __m128i const low = _mm_mullo_epi16(pixels, halves);
    __m128i const high = _mm_mulhi_epu16(pixels, halves);
    __m128i const sum = _mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high));
    return _mm_srli_epi32(_mm_add_epi32(sum, rounding), shift);
}

// A row's two pixels over the next row's two, mixed down by `wy` in 16-bit lanes (at most
// 255 * 256, so no lane overflows) and then across by `wx` in 32-bit ones.
[[gnu::always_inline]] inline __m128i mixPixelPairsSse2(__m128i topPair, __m128i bottomPair, int wx, int wy)
{
    __m128i const zero = _mm_setzero_si128();
    __m128i const down = _mm_add_epi16(
        _mm_mullo_epi16(_mm_unpacklo_epi8(topPair, zero), _mm_set1_epi16(static_cast<std::int16_t>(kWeightOne - wy))),
        _mm_mullo_epi16(_mm_unpacklo_epi8(bottomPair, zero), _mm_set1_epi16(static_cast<std::int16_t>(wy))));
    return mixHalvesSse2(down, weightHalvesSse2(wx), _mm_set1_epi32(1 << (2 * kWeightShift - 1)), 2 * kWeightShift);
}

// sampleBilinear with the channels in 32-bit lanes, in whole numbers: each row's two pixels come
// in one 64-bit load, the rows are mixed down in 16-bit lanes (at most 255 * 256, so no lane
// overflows) and then across in 32-bit ones; the same sum as the plain sampler's, so the same
// bytes.
[[gnu::always_inline]] inline __m128i sampleBilinearPairsSse2(FrameView const& frame, std::int32_t fx,
                                                              std::int32_t fy)
{
    auto const [top, x0, y0, wx, wy] = bilinearPlace(frame, fx, fy);
    if ((wx | wy) == 0)
        return lanesOfPixelSse2(top);
    std::uint8_t const* bottom = y0 + 1 < frame.height ? top + frame.stride : top;
    __m128i topPair;
    __m128i bottomPair;
    if (x0 + 1 < frame.width) {
        topPair = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(top));
        bottomPair = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(bottom));
    } else {
        // The last column is its own right neighbour.
        std::int32_t topPixel = 0;
        std::int32_t bottomPixel = 0;
        std::memcpy(&topPixel, top, kBytesPerPixel);
        std::memcpy(&bottomPixel, bottom, kBytesPerPixel);
        topPair = _mm_set1_epi32(topPixel);
        bottomPair = _mm_set1_epi32(bottomPixel);
    }
    return mixPixelPairsSse2(topPair, bottomPair, wx, wy);
}

// sampleBilinearPairsSse2 at a place whose pixel has a right and a lower neighbour in the
// picture, 0 <= fx < (width - 1) << kFixedShift and the same down, which needs no holding.
[[gnu::always_inline]] inline __m128i sampleInteriorSse2(FrameView const& frame, std::int32_t fx, std::int32_t fy)
{
    int const x0 = fx >> kFixedShift;
    int const y0 = fy >> kFixedShift;
    int const wx = (fx & (kFixedOne - 1)) >> (kFixedShift - kWeightShift);
    int const wy = (fy & (kFixedOne - 1)) >> (kFixedShift - kWeightShift);
    std::uint8_t const* top = frame.row(y0) + x0 * kBytesPerPixel;
    __m128i const topPair = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(top));
    __m128i const bottomPair = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(top + frame.stride));
    return mixPixelPairsSse2(topPair, bottomPair, wx, wy);
}

// Two pixels and their right neighbours, the bytes a.left b.left a.right b.right, mixed across
// by the weights towards the right ones (a's in the low four 16-bit lanes, b's in the high
// four): 16-bit lanes of at most 255 * 256.
[[gnu::always_inline]] inline __m128i acrossSse2(__m128i pairs, __m128i right)
{
    __m128i const zero = _mm_setzero_si128();
    __m128i const left = _mm_sub_epi16(_mm_set1_epi16(kWeightOne), right);
    return _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pairs, zero), left),
                         _mm_mullo_epi16(_mm_unpackhi_epi8(pairs, zero), right));
}

// The 8 bytes of a pixel and its right neighbour at `a` and at `b`, as acrossSse2 takes them.
[[gnu::always_inline]] inline __m128i twoPairsSse2(std::uint8_t const* a, std::uint8_t const* b)
{
    return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<__m128i const*>(b)));
}

// Two pixels' rows mixed across (16-bit lanes of at most 255 * 256) mixed down by `down` a lane:
// (upper * (kWeightOne - down) + lower * down + 2^15) >> 16, exact in 16-bit lanes by splitting
// the rows into their high and low bytes, as downAvx2 does for four pixels.
[[gnu::always_inline]] inline __m128i downSse2(__m128i upper, __m128i lower, __m128i down)
{
    __m128i const byte = _mm_set1_epi16(0xFF);
    __m128i const up = _mm_sub_epi16(_mm_set1_epi16(kWeightOne), down);
    __m128i const high = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(upper, 8), up),
                                       _mm_mullo_epi16(_mm_srli_epi16(lower, 8), down));
    __m128i const low = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(upper, byte), up),
                                      _mm_mullo_epi16(_mm_and_si128(lower, byte), down));
    __m128i const sum = _mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(low, 8)), _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}

// Stores the four 32-bit lanes, each 0 .. 255, as one pixel.
[[gnu::always_inline]] inline void storePixelSse2(__m128i lanes, std::uint8_t* pixel)
{
    __m128i const words = _mm_packs_epi32(lanes, lanes);
    auto const packed = static_cast<std::int32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    std::memcpy(pixel, &packed, kBytesPerPixel);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel

#endif
