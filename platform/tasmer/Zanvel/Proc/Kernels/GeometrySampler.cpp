#include "Zanvel/Proc/Kernels/GeometrySampler.h"

#include "Zanvel/Proc/Kernels/EffectGeometry.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

// The bilinear sampling of the geometry kernels at fixed-point places.
namespace Zanvel {
namespace Proc {
namespace Kernels {

namespace {

    std::uint32_t loadGeometryPixel(std::uint8_t const* pixel)
    {
        std::uint32_t value;
        std::memcpy(&value, pixel, sizeof value);
        return value;
    }

    // Two BGRA pixels mixed by `weight` (0 .. 256), two channels at a time in one word.
    std::uint32_t mixGeometryPixels(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
    {
        std::uint32_t const keep = 256 - weight;
        std::uint32_t const blueRed = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
        std::uint32_t const greenAlpha = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
        return blueRed | greenAlpha;
    }

    // The picture at fixed-point coordinates, bilinear, held to the edge: the same sampling as
    // sampleBilinear, with the four channels of a pixel mixed at once.
    void sampleGeometryPixel(FrameView const& frame, std::int32_t fx, std::int32_t fy, std::uint8_t* out)
    {
        int x0 = fx >> kFixedShift;
        int y0 = fy >> kFixedShift;
        int x1 = x0 + 1;
        int y1 = y0 + 1;
        // Most samples lie inside, with both neighbours; only those at or beyond an edge are held.
        if (static_cast<unsigned>(x0) >= static_cast<unsigned>(frame.width - 1)
            || static_cast<unsigned>(y0) >= static_cast<unsigned>(frame.height - 1)) {
            fx = std::clamp(fx, 0, (frame.width - 1) << kFixedShift);
            fy = std::clamp(fy, 0, (frame.height - 1) << kFixedShift);
            x0 = fx >> kFixedShift;
            y0 = fy >> kFixedShift;
            x1 = std::min(x0 + 1, frame.width - 1);
            y1 = std::min(y0 + 1, frame.height - 1);
        }
        auto const wx = static_cast<std::uint32_t>((fx & (kFixedOne - 1)) >> (kFixedShift - 8));
        auto const wy = static_cast<std::uint32_t>((fy & (kFixedOne - 1)) >> (kFixedShift - 8));
        std::uint8_t const* top = frame.row(y0);
        std::uint8_t const* bottom = frame.row(y1);
        std::uint32_t const upper = mixGeometryPixels(loadGeometryPixel(top + x0 * kBytesPerPixel),
                                                      loadGeometryPixel(top + x1 * kBytesPerPixel), wx);
        std::uint32_t const lower = mixGeometryPixels(loadGeometryPixel(bottom + x0 * kBytesPerPixel),
                                                      loadGeometryPixel(bottom + x1 * kBytesPerPixel), wx);
        std::uint32_t const mixed = mixGeometryPixels(upper, lower, wy);
        std::memcpy(out, &mixed, sizeof mixed);
    }


#if defined(__SSE2__)

    // a + (((b - a) * weight) >> 8) a channel, which is (a * (256 - weight) + b * weight) >> 8
    // as mixGeometryPixels gives it, with `doubled` twice the weight (0 .. 256): the difference
    // times 128 and the weight times 2 stay within 16 bits and their product's high half is the
    // shifted mix.
    [[gnu::always_inline]] inline __m128i mixGeometryLanesSse2(__m128i a, __m128i b, __m128i doubled)
    {
        return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 7), doubled));
    }

    // Twice the weights of two samples, picked by the shuffle kPick from the 16-bit words
    // x0 x1 y0 y1, each in four lanes: the first's in lanes 0 .. 3, the second's in 4 .. 7.
    template <int kPick>
    [[gnu::always_inline]] inline __m128i geometryWeightsSse2(__m128i words)
    {
        __m128i const pair = _mm_shufflelo_epi16(words, kPick);
        return _mm_slli_epi16(_mm_unpacklo_epi32(pair, pair), 1);
    }

    // Two samples inside the frame, as sampleGeometryPixel gives them; `places` holds the
    // fixed-point x of both, then the y of both.
    [[gnu::always_inline]] inline void sampleGeometryPairSse2(FrameView const& frame, std::int32_t const* xs,
                                                              std::int32_t const* ys, __m128i places, std::uint8_t* out)
    {
        __m128i const zero = _mm_setzero_si128();
        std::uint8_t const* first = frame.row(ys[0] >> kFixedShift) + (xs[0] >> kFixedShift) * kBytesPerPixel;
        std::uint8_t const* second = frame.row(ys[1] >> kFixedShift) + (xs[1] >> kFixedShift) * kBytesPerPixel;
        // Each register: the first sample's left pixel, the second's, the first's right, the second's.
        __m128i const top = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(first)),
                                               _mm_loadl_epi64(reinterpret_cast<__m128i const*>(second)));
        __m128i const bottom = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(first + frame.stride)),
                                                  _mm_loadl_epi64(reinterpret_cast<__m128i const*>(second + frame.stride)));
        // The weights x0 x1 y0 y1 as 16-bit words.
        __m128i const fractions = _mm_srli_epi32(_mm_and_si128(places, _mm_set1_epi32(kFixedOne - 1)), kFixedShift - 8);
        __m128i const words = _mm_packs_epi32(fractions, fractions);
        __m128i const across = geometryWeightsSse2<0x50>(words);
        __m128i const down = geometryWeightsSse2<0xFA>(words);
        __m128i const upper = mixGeometryLanesSse2(_mm_unpacklo_epi8(top, zero), _mm_unpackhi_epi8(top, zero), across);
        __m128i const lower = mixGeometryLanesSse2(_mm_unpacklo_epi8(bottom, zero), _mm_unpackhi_epi8(bottom, zero), across);
        __m128i const mixed = mixGeometryLanesSse2(upper, lower, down);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(mixed, mixed));
    }

    // Whether the byte offsets of a frame's pixels are the 16-bit products that
    // sampleGeometryFourSse2 works them out by: x * 4 + y * stride, each factor below 2^15.
    bool fitsShortOffsets(FrameView const& frame)
    {
        return frame.width >= 2 && frame.height >= 2 && frame.width < (1 << 13) && frame.height < (1 << 15)
            && frame.stride >= static_cast<std::ptrdiff_t>(frame.width) * kBytesPerPixel && frame.stride < (1 << 15);
    }

    // The mix of two samples' pixels, as sampleGeometryPairSse2 makes it: `top` and `bottom`
    // their left, left, right, right pixels, `across` and `down` twice their weights.
    [[gnu::always_inline]] inline __m128i mixGeometryPairSse2(__m128i top, __m128i bottom, __m128i across, __m128i down)
    {
        __m128i const zero = _mm_setzero_si128();
        __m128i const upper = mixGeometryLanesSse2(_mm_unpacklo_epi8(top, zero), _mm_unpackhi_epi8(top, zero), across);
        __m128i const lower = mixGeometryLanesSse2(_mm_unpacklo_epi8(bottom, zero), _mm_unpackhi_epi8(bottom, zero), across);
        return mixGeometryLanesSse2(upper, lower, down);
    }

    // Four samples of a frame that fitsShortOffsets at the pixels `wholeX`, `wholeY` (32-bit
    // lanes, each with a pixel to its right and below) with the weights `weightX`, `weightY`
    // (0 .. 256) towards those: their offsets by one multiply-add of the 16-bit wholes.
    [[gnu::always_inline]] inline void sampleGeometryFourAtSse2(FrameView const& frame, __m128i wholeX, __m128i wholeY,
                                                                __m128i weightX, __m128i weightY, __m128i factors,
                                                                std::uint8_t* out)
    {
        __m128i const wholes = _mm_packs_epi32(wholeX, wholeY);
        alignas(16) std::int32_t offsets[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(offsets),
                        _mm_madd_epi16(_mm_unpacklo_epi16(wholes, _mm_srli_si128(wholes, 8)), factors));
        // Twice the weights x0 .. x3, then y0 .. y3, as 16-bit words.
        __m128i const words = _mm_slli_epi16(_mm_packs_epi32(weightX, weightY), 1);
        __m128i const across = _mm_unpacklo_epi16(words, words);
        __m128i const down = _mm_unpackhi_epi16(words, words);
        auto const pairOf = [](std::uint8_t const* first, std::uint8_t const* second) {
            return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(first)),
                                      _mm_loadl_epi64(reinterpret_cast<__m128i const*>(second)));
        };
        std::uint8_t const* const places[4] = {frame.data + offsets[0], frame.data + offsets[1], frame.data + offsets[2],
                                               frame.data + offsets[3]};
        std::ptrdiff_t const below = frame.stride;
        __m128i const front = mixGeometryPairSse2(pairOf(places[0], places[1]), pairOf(places[0] + below, places[1] + below),
                                                  _mm_unpacklo_epi32(across, across), _mm_unpacklo_epi32(down, down));
        __m128i const back = mixGeometryPairSse2(pairOf(places[2], places[3]), pairOf(places[2] + below, places[3] + below),
                                                 _mm_unpackhi_epi32(across, across), _mm_unpackhi_epi32(down, down));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(front, back));
    }

    // Four samples inside a frame that fitsShortOffsets, as sampleGeometryPixel gives them.
    [[gnu::always_inline]] inline void sampleGeometryFourSse2(FrameView const& frame, __m128i fx, __m128i fy, __m128i factors,
                                                              std::uint8_t* out)
    {
        __m128i const fraction = _mm_set1_epi32(kFixedOne - 1);
        sampleGeometryFourAtSse2(frame, _mm_srai_epi32(fx, kFixedShift), _mm_srai_epi32(fy, kFixedShift),
                                 _mm_srli_epi32(_mm_and_si128(fx, fraction), kFixedShift - 8),
                                 _mm_srli_epi32(_mm_and_si128(fy, fraction), kFixedShift - 8), factors, out);
    }

    // One coordinate of four samples held to the frame as sampleGeometryPixel holds it, to
    // 0 .. `last`: the whole pixel and the weight towards the next. On the last pixel the whole
    // steps back one with the weight 256, which gives the same mix and keeps both inside.
    struct HeldLanes
    {
        __m128i whole;
        __m128i weight;
    };
    [[gnu::always_inline]] inline HeldLanes heldLanesSse2(__m128i fixed, __m128i last)
    {
        __m128i const positive = _mm_and_si128(fixed, _mm_cmpgt_epi32(fixed, _mm_setzero_si128()));
        __m128i const over = _mm_cmpgt_epi32(positive, last);
        __m128i const held = _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, positive));
        __m128i const onLast = _mm_cmpeq_epi32(held, last);
        return {_mm_add_epi32(_mm_srai_epi32(held, kFixedShift), onLast),
                _mm_or_si128(_mm_srli_epi32(_mm_and_si128(held, _mm_set1_epi32(kFixedOne - 1)), kFixedShift - 8),
                             _mm_and_si128(onLast, _mm_set1_epi32(256)))};
    }

    // Four samples of a frame that fitsShortOffsets anywhere, inside or out, as
    // sampleGeometryPixel gives them.
    [[gnu::always_inline]] inline void sampleGeometryFourHeldSse2(FrameView const& frame, __m128i fx, __m128i fy, __m128i lastX,
                                                                  __m128i lastY, __m128i factors, std::uint8_t* out)
    {
        HeldLanes const x = heldLanesSse2(fx, lastX);
        HeldLanes const y = heldLanesSse2(fy, lastY);
        sampleGeometryFourAtSse2(frame, x.whole, y.whole, x.weight, y.weight, factors, out);
    }

#endif

} // namespace

void sampleGeometryRowPlain(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, int count,
                            std::uint8_t* out)
{
    for (int index = 0; index < count; ++index)
        sampleGeometryPixel(frame, xs[index], ys[index], out + index * kBytesPerPixel);
}

#if defined(__SSE2__)

void sampleGeometryRow(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, int count, std::uint8_t* out)
{
    // A sample is inside when it and its right and lower neighbours are: 0 <= x < width - 1
    // and 0 <= y < height - 1 in whole pixels.
    __m128i const before = _mm_set1_epi32(-1);
    __m128i const beyond = _mm_set_epi32((frame.height - 1) << kFixedShift, (frame.height - 1) << kFixedShift,
                                         (frame.width - 1) << kFixedShift, (frame.width - 1) << kFixedShift);
    auto const samplePair = [&](int index) {
        std::uint8_t* target = out + index * kBytesPerPixel;
        __m128i const places = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(xs + index)),
                                                  _mm_loadl_epi64(reinterpret_cast<__m128i const*>(ys + index)));
        __m128i const inside = _mm_and_si128(_mm_cmpgt_epi32(places, before), _mm_cmplt_epi32(places, beyond));
        if (_mm_movemask_epi8(inside) == 0xFFFF) {
            sampleGeometryPairSse2(frame, xs + index, ys + index, places, target);
        } else {
            sampleGeometryPixel(frame, xs[index], ys[index], target);
            sampleGeometryPixel(frame, xs[index + 1], ys[index + 1], target + kBytesPerPixel);
        }
    };
    int index = 0;
    if (fitsShortOffsets(frame)) {
        __m128i const lastX = _mm_set1_epi32((frame.width - 1) << kFixedShift);
        __m128i const lastY = _mm_set1_epi32((frame.height - 1) << kFixedShift);
        __m128i const factors = _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(frame.stride) << 16) | kBytesPerPixel));
        for (; index + 3 < count; index += 4) {
            __m128i const fx = _mm_loadu_si128(reinterpret_cast<__m128i const*>(xs + index));
            __m128i const fy = _mm_loadu_si128(reinterpret_cast<__m128i const*>(ys + index));
            __m128i const inside = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(fx, before), _mm_cmplt_epi32(fx, lastX)),
                                                 _mm_and_si128(_mm_cmpgt_epi32(fy, before), _mm_cmplt_epi32(fy, lastY)));
            if (_mm_movemask_epi8(inside) == 0xFFFF)
                sampleGeometryFourSse2(frame, fx, fy, factors, out + index * kBytesPerPixel);
            else
                sampleGeometryFourHeldSse2(frame, fx, fy, lastX, lastY, factors, out + index * kBytesPerPixel);
        }
    }
    for (; index + 1 < count; index += 2)
        samplePair(index);
    if (index < count)
        sampleGeometryPixel(frame, xs[index], ys[index], out + index * kBytesPerPixel);
}

#else

void sampleGeometryRow(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, int count, std::uint8_t* out)
{
    sampleGeometryRowPlain(frame, xs, ys, count, out);
}

#endif

#if defined(__x86_64__)

bool fitsFourPlaces(FrameView const& frame)
{
    std::int64_t constexpr kLargest = (1ll << 31) - 1;
    return frame.width >= 2 && frame.height >= 2 && frame.width <= (1 << 15) && frame.height <= (1 << 15)
        && frame.stride >= static_cast<std::ptrdiff_t>(frame.width) * kBytesPerPixel
        && frame.stride * static_cast<std::int64_t>(frame.height) <= kLargest;
}

namespace {

    // mixGeometryLanesSse2 on sixteen lanes.
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i mixGeometryLanesAvx2(__m256i a, __m256i b, __m256i doubled)
    {
        return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), doubled));
    }

    // Twice the weights of four samples (32-bit lanes, 0 .. 256), each in the four 16-bit lanes
    // of its pixel.
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i geometryWeightsAvx2(__m128i weights)
    {
        __m128i const words = _mm_slli_epi16(_mm_packs_epi32(weights, weights), 1);
        __m128i const pairs = _mm_unpacklo_epi16(words, words);
        return _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(pairs), _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
    }

    // One coordinate of four samples held to the frame as sampleGeometryPixel holds it: the
    // index of the lower pixel and the weight of the upper one. On the last pixel the index
    // steps back one with the weight 256, which gives the same mix and keeps both inside.
    struct HeldPlaces
    {
        __m128i index;
        __m128i weight;
    };
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline HeldPlaces heldPlacesAvx2(__m128i fixed, __m128i last)
    {
        __m128i const held = _mm_min_epi32(_mm_max_epi32(fixed, _mm_setzero_si128()), last);
        __m128i const onLast = _mm_cmpeq_epi32(held, last);
        __m128i const fraction = _mm_srli_epi32(_mm_and_si128(held, _mm_set1_epi32(kFixedOne - 1)), kFixedShift - 8);
        return {_mm_add_epi32(_mm_srai_epi32(held, kFixedShift), onLast),
                _mm_or_si128(fraction, _mm_and_si128(onLast, _mm_set1_epi32(256)))};
    }

    // The left and right pixels of two places, side by side: first left, second left, first
    // right, second right.
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline __m128i placePairAvx2(std::uint8_t const* first,
                                                                                       std::uint8_t const* second)
    {
        return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(first)),
                                  _mm_loadl_epi64(reinterpret_cast<__m128i const*>(second)));
    }

    // Four samples at fixed-point places, as sampleGeometryPixel gives them, for a frame that
    // fitsFourPlaces.
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline void sampleFourAvx2(FrameView const& frame, __m128i fx, __m128i fy,
                                                                                       std::uint8_t* out)
    {
        HeldPlaces const column = heldPlacesAvx2(fx, _mm_set1_epi32((frame.width - 1) << kFixedShift));
        HeldPlaces const row = heldPlacesAvx2(fy, _mm_set1_epi32((frame.height - 1) << kFixedShift));
        __m128i const offsets = _mm_add_epi32(_mm_mullo_epi32(row.index, _mm_set1_epi32(static_cast<int>(frame.stride))),
                                              _mm_slli_epi32(column.index, 2));
        std::uint8_t const* const places[4] = {
            frame.data + _mm_cvtsi128_si32(offsets), frame.data + _mm_extract_epi32(offsets, 1),
            frame.data + _mm_extract_epi32(offsets, 2), frame.data + _mm_extract_epi32(offsets, 3)};
        std::ptrdiff_t const down = frame.stride;
        __m256i const top = _mm256_inserti128_si256(_mm256_castsi128_si256(placePairAvx2(places[0], places[1])),
                                                    placePairAvx2(places[2], places[3]), 1);
        __m256i const bottom = _mm256_inserti128_si256(
            _mm256_castsi128_si256(placePairAvx2(places[0] + down, places[1] + down)),
            placePairAvx2(places[2] + down, places[3] + down), 1);
        __m256i const zero = _mm256_setzero_si256();
        __m256i const across = geometryWeightsAvx2(column.weight);
        __m256i const upper = mixGeometryLanesAvx2(_mm256_unpacklo_epi8(top, zero), _mm256_unpackhi_epi8(top, zero), across);
        __m256i const lower = mixGeometryLanesAvx2(_mm256_unpacklo_epi8(bottom, zero), _mm256_unpackhi_epi8(bottom, zero), across);
        __m256i const mixed = mixGeometryLanesAvx2(upper, lower, geometryWeightsAvx2(row.weight));
        // Each half holds two pixels twice; the first copies of both halves are the four.
        __m256i const packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(mixed, mixed), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
    }

} // namespace

__attribute__((target("avx2"))) void sampleGeometryRowAvx2(FrameView const& frame, std::int32_t const* xs,
                                                           std::int32_t const* ys, int count, std::uint8_t* out)
{
    int index = 0;
    for (; index + 3 < count; index += 4) {
        sampleFourAvx2(frame, _mm_loadu_si128(reinterpret_cast<__m128i const*>(xs + index)),
                       _mm_loadu_si128(reinterpret_cast<__m128i const*>(ys + index)), out + index * kBytesPerPixel);
    }
    sampleGeometryRowPlain(frame, xs + index, ys + index, count - index, out + index * kBytesPerPixel);
}

#endif

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
