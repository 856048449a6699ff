#include "Zanvel/Proc/Kernels/FaceSampler.h"

#include "Zanvel/Proc/Kernels/BilinearAvx2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Zanvel {
namespace Proc {
namespace Kernels {
#if defined(__SSE2__)

namespace {

// Whether bilinear sampling at the place needs no holding to the edge: it lies before the
// picture's last column and row, so its right and lower neighbours are in the picture.
bool liesInside(FrameView const& picture, std::int32_t x, std::int32_t y)
{
    return x >= 0 && y >= 0 && x < std::int64_t{picture.width - 1} * kFixedOne
        && y < std::int64_t{picture.height - 1} * kFixedOne;
}

// The weights of two pixels in 16-bit lanes: `a` in the low four, `b` in the high four.
inline __m128i weightsOfPairSse2(int a, int b)
{
    __m128i const packed = _mm_cvtsi32_si128(a | (b << 16));
    __m128i const doubled = _mm_unpacklo_epi16(packed, packed);
    return _mm_unpacklo_epi32(doubled, doubled);
}

// Pixels a and b mixed with their right and lower neighbours, as 16-bit lanes: a's channels in
// the low four, b's in the high four. Across, every product and sum stays below 2^16; down,
// the 32-bit products are built from their low and high halves, so the sums are those of
// sampleBilinear exactly.
inline __m128i samplePairSse2(std::uint8_t const* a, std::uint8_t const* b, std::ptrdiff_t stride, __m128i across,
                              __m128i down)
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

} // namespace

void samplePlacesSse2(FrameView const& picture, int shade, Places places, std::uint8_t* out)
{
    std::ptrdiff_t const stride = picture.stride;
    __m128i const shades = _mm_set_epi16(kWeightOne, static_cast<short>(shade), static_cast<short>(shade),
                                         static_cast<short>(shade), kWeightOne, static_cast<short>(shade),
                                         static_cast<short>(shade), static_cast<short>(shade));
    __m128i const half = _mm_set1_epi16(kWeightOne / 2);
    int const fractionShift = kFixedShift - kWeightShift;
    int const fractionMask = kWeightOne - 1;
    auto const pixelAt = [&](std::int32_t x, std::int32_t y) {
        return picture.data + static_cast<std::ptrdiff_t>(y >> kFixedShift) * stride
            + (x >> kFixedShift) * kBytesPerPixel;
    };
    int index = 0;
    for (; index + 2 <= places.count; index += 2) {
        std::int32_t const ax = places.x[index];
        std::int32_t const ay = places.y[index];
        std::int32_t const bx = places.x[index + 1];
        std::int32_t const by = places.y[index + 1];
        std::uint8_t* pixel = out + index * kBytesPerPixel;
        if (!places.inside && (!liesInside(picture, ax, ay) || !liesInside(picture, bx, by))) {
            samplePlacesPlain(picture, shade, Places{places.x + index, places.y + index, 2}, pixel);
            continue;
        }
        __m128i const across =
            weightsOfPairSse2((ax >> fractionShift) & fractionMask, (bx >> fractionShift) & fractionMask);
        __m128i const down =
            weightsOfPairSse2((ay >> fractionShift) & fractionMask, (by >> fractionShift) & fractionMask);
        __m128i const mixed = samplePairSse2(pixelAt(ax, ay), pixelAt(bx, by), stride, across, down);
        __m128i const shaded = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(mixed, shades), half), kWeightShift);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixel), _mm_packus_epi16(shaded, shaded));
    }
    samplePlacesPlain(picture, shade, Places{places.x + index, places.y + index, places.count - index},
                      out + index * kBytesPerPixel);
}

#endif

#if defined(__x86_64__)

namespace {

// How many places ahead of the sampled ones their rows are fetched.
int constexpr kFetchAhead = 64;

// Four places held to the picture as sampleBilinear holds them, each as the offset of its upper
// left pixel from the picture's first and its weights (0 .. kWeightOne) towards the pixels right
// of it and below it. A place on the last column or row reads the pixel before it with the
// whole weight on the last, which gives what sampleBilinear gives there.
struct HeldQuad
{
    alignas(16) std::int32_t offsets[4];
    __m256i right;
    __m256i down;
};

// Eight places held: the first four and the last four.
struct HeldEight
{
    HeldQuad quads[2];
};

// The weight of each of four places (0 .. kWeightOne in 32-bit lanes, those of the low half of
// `weights` or of its high half) in the four 16-bit lanes of its own quarter.
template <int kHalf>
__attribute__((target("avx2"))) inline __m256i spreadWeightsAvx2(__m256i weights)
{
    __m256i const pick = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,
                                          8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    return _mm256_shuffle_epi8(_mm256_permute2x128_si256(weights, weights, kHalf == 0 ? 0x00 : 0x11), pick);
}

// A picture and its places as the AVX2 sampler reads them, with the limits it holds the places
// to reckoned once for the row, so that they stay in registers rather than being read again for
// every eight places.
struct SampledPicture : ScatteredPicture
{
    __attribute__((target("avx2"))) SampledPicture(FrameView const& picture, Places places)
        : ScatteredPicture(picture, places)
        , lastX(_mm256_set1_epi32((picture.width - 1) * kFixedOne))
        , lastY(_mm256_set1_epi32((picture.height - 1) * kFixedOne))
        , lastLeftX(_mm256_set1_epi32(picture.width - 2))
        , lastUpperY(_mm256_set1_epi32(picture.height - 2))
        , strides(_mm256_set1_epi32(static_cast<std::int32_t>(picture.stride)))
    {
    }

    // The last column and row in fixed point, and the last that has a pixel after it.
    __m256i lastX;
    __m256i lastY;
    __m256i lastLeftX;
    __m256i lastUpperY;
    __m256i strides;
};

// Fixed-point places held to 0 .. `last` (in fixed point), split into the pixel, `lastPixel`
// at most, and the weight towards the next one.
struct HeldAxis
{
    __m256i pixel;
    __m256i weight;
};

__attribute__((target("avx2"))) inline HeldAxis holdAvx2(__m256i places, __m256i last, __m256i lastPixel)
{
    __m256i const held = _mm256_min_epi32(_mm256_max_epi32(places, _mm256_setzero_si256()), last);
    __m256i const pixel = _mm256_min_epi32(_mm256_srai_epi32(held, kFixedShift), lastPixel);
    __m256i const weight = _mm256_srli_epi32(_mm256_sub_epi32(held, _mm256_slli_epi32(pixel, kFixedShift)),
                                             kFixedShift - kWeightShift);
    return {pixel, weight};
}

// The values from `index` on for `kQuads` groups of four (one or two), the lanes past one
// group 0.
template <int kQuads>
__attribute__((target("avx2"))) inline __m256i loadGroupAvx2(std::int32_t const* values, int index)
{
    if (kQuads == 2)
        return _mm256_loadu_si256(reinterpret_cast<__m256i const*>(values + index));
    return _mm256_zextsi128_si256(_mm_loadu_si128(reinterpret_cast<__m128i const*>(values + index)));
}

// The places from `index` on, `kQuads` groups of four, held.
template <int kQuads>
__attribute__((target("avx2"))) inline HeldEight heldPlacesAvx2(SampledPicture const& picture, int index)
{
    HeldAxis const across = holdAvx2(loadGroupAvx2<kQuads>(picture.x, index), picture.lastX, picture.lastLeftX);
    HeldAxis const down = holdAvx2(loadGroupAvx2<kQuads>(picture.y, index), picture.lastY, picture.lastUpperY);
    __m256i const offsets =
        _mm256_add_epi32(_mm256_mullo_epi32(down.pixel, picture.strides), _mm256_slli_epi32(across.pixel, 2));
    HeldEight held;
    _mm_store_si128(reinterpret_cast<__m128i*>(held.quads[0].offsets), _mm256_castsi256_si128(offsets));
    held.quads[0].right = spreadWeightsAvx2<0>(across.weight);
    held.quads[0].down = spreadWeightsAvx2<0>(down.weight);
    if (kQuads == 2) {
        _mm_store_si128(reinterpret_cast<__m128i*>(held.quads[1].offsets), _mm256_extracti128_si256(offsets, 1));
        held.quads[1].right = spreadWeightsAvx2<1>(across.weight);
        held.quads[1].down = spreadWeightsAvx2<1>(down.weight);
    }
    return held;
}

// Four held places of a picture sampled bilinear: the pixels' channels in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i sampleQuadAvx2(SampledPicture const& picture, HeldQuad const& quad)
{
    return downAvx2(acrossAvx2(fourPairsAvx2(picture.data, quad.offsets), quad.right),
                    acrossAvx2(fourPairsAvx2(picture.data + picture.stride, quad.offsets), quad.right), quad.down);
}

// Four pixels' channels in 16-bit lanes stored as bytes.
__attribute__((target("avx2"))) inline void storeQuadAvx2(__m256i channels, std::uint8_t* out)
{
    // The bytes come out a b a b | c d c d.
    __m256i const bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(channels, channels), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
}

// The rows that the places of a group from `index` on and those after them read, fetched ahead:
// once for the group, as one fetch reaches the line of the places around it.
inline void fetchGroup(SampledPicture const& picture, int index)
{
    picture.fetchAhead(index, kFetchAhead);
    picture.fetchBelow(index);
}

// Whether the weights of `kQuads` groups of four all show the outgoing picture only, or all the
// incoming one only.
struct GroupShows
{
    bool fromOnly;
    bool toOnly;
};

template <int kQuads>
__attribute__((target("avx2"))) inline GroupShows groupShowsAvx2(__m256i group)
{
    __m256i const none = _mm256_setzero_si256();
    // The unused lanes of a single quad read as 0: they count as showing the outgoing picture.
    __m256i const unused = kQuads == 2 ? none : _mm256_setr_epi32(0, 0, 0, 0, -1, -1, -1, -1);
    __m256i const whole = _mm256_or_si256(_mm256_cmpeq_epi32(group, _mm256_set1_epi32(kWeightOne)), unused);
    return {_mm256_movemask_epi8(_mm256_cmpeq_epi32(group, none)) == -1, _mm256_movemask_epi8(whole) == -1};
}

// `kQuads` groups of four places from `index` on sampled into `out`, darkened by `shade`
// where it is not kWeightOne (which leaves every channel as it is). Always inlined: as a call of
// its own it kept its held places on the stack.
template <int kQuads, bool kShaded>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
sampleGroupAvx2(SampledPicture const& picture, __m256i shades, int index, std::uint8_t* out)
{
    fetchGroup(picture, index);
    HeldEight const held = heldPlacesAvx2<kQuads>(picture, index);
    for (int quad = 0; quad < kQuads; ++quad) {
        __m256i channels = sampleQuadAvx2(picture, held.quads[quad]);
        if (kShaded) {
            channels = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(channels, shades), _mm256_set1_epi16(kWeightOne / 2)),
                kWeightShift);
        }
        storeQuadAvx2(channels, out + (index + 4 * quad) * kBytesPerPixel);
    }
}

template <bool kShaded>
__attribute__((target("avx2"))) void samplePlacesWithShadeAvx2(FrameView const& picture, int shade, Places places,
                                                               std::uint8_t* out)
{
    auto const s = static_cast<short>(shade);
    __m256i const shades = _mm256_setr_epi16(s, s, s, kWeightOne, s, s, s, kWeightOne, s, s, s, kWeightOne, s, s, s,
                                             kWeightOne);
    SampledPicture const sampled(picture, places);
    int index = 0;
    for (; index + 8 <= places.count; index += 8)
        sampleGroupAvx2<2, kShaded>(sampled, shades, index, out);
    if (index + 4 <= places.count) {
        sampleGroupAvx2<1, kShaded>(sampled, shades, index, out);
        index += 4;
    }
    samplePlacesSse2(picture, shade, Places{places.x + index, places.y + index, places.count - index, places.inside},
                     out + index * kBytesPerPixel);
}

// `kQuads` groups of four pixels from `index` on, each showing the two pictures mixed by its
// weight; a group whose pixels all show one picture samples that one only.
template <int kQuads>
__attribute__((target("avx2"))) inline void mixGroupAvx2(SampledPicture const& from, SampledPicture const& to,
                                                         std::int32_t const* weights, int index, std::uint8_t* out)
{
    __m256i const group = loadGroupAvx2<kQuads>(weights, index);
    GroupShows const shows = groupShowsAvx2<kQuads>(group);
    __m256i const shades = _mm256_set1_epi16(kWeightOne);
    if (shows.fromOnly) {
        sampleGroupAvx2<kQuads, false>(from, shades, index, out);
        return;
    }
    if (shows.toOnly) {
        sampleGroupAvx2<kQuads, false>(to, shades, index, out);
        return;
    }
    fetchGroup(from, index);
    fetchGroup(to, index);
    HeldEight const heldFrom = heldPlacesAvx2<kQuads>(from, index);
    HeldEight const heldTo = heldPlacesAvx2<kQuads>(to, index);
    for (int quad = 0; quad < kQuads; ++quad) {
        __m256i const weight = quad == 0 ? spreadWeightsAvx2<0>(group) : spreadWeightsAvx2<1>(group);
        storeQuadAvx2(mixChannelsAvx2(sampleQuadAvx2(from, heldFrom.quads[quad]),
                                      sampleQuadAvx2(to, heldTo.quads[quad]), weight),
                      out + (index + 4 * quad) * kBytesPerPixel);
    }
}

// `kQuads` groups of four pixels from `index` on, each showing the places' picture mixed with
// `others` by its weight, the places' picture being the outgoing one where kPlacesOfFrom; a group
// whose pixels all show one picture takes that one only.
template <int kQuads, bool kPlacesOfFrom>
__attribute__((target("avx2"))) inline void mixGroupWithRowAvx2(SampledPicture const& picture,
                                                                std::uint8_t const* others,
                                                                std::int32_t const* weights, int index,
                                                                std::uint8_t* out)
{
    __m256i const group = loadGroupAvx2<kQuads>(weights, index);
    GroupShows const shows = groupShowsAvx2<kQuads>(group);
    if (kPlacesOfFrom ? shows.toOnly : shows.fromOnly) {
        std::memcpy(out + index * kBytesPerPixel, others + index * kBytesPerPixel, 4 * kQuads * kBytesPerPixel);
        return;
    }
    if (kPlacesOfFrom ? shows.fromOnly : shows.toOnly) {
        sampleGroupAvx2<kQuads, false>(picture, _mm256_set1_epi16(kWeightOne), index, out);
        return;
    }
    fetchGroup(picture, index);
    HeldEight const held = heldPlacesAvx2<kQuads>(picture, index);
    for (int quad = 0; quad < kQuads; ++quad) {
        int const pixel = index + 4 * quad;
        __m256i const weight = quad == 0 ? spreadWeightsAvx2<0>(group) : spreadWeightsAvx2<1>(group);
        __m256i const sampled = sampleQuadAvx2(picture, held.quads[quad]);
        __m256i const other =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<__m128i const*>(others + pixel * kBytesPerPixel)));
        storeQuadAvx2(kPlacesOfFrom ? mixChannelsAvx2(sampled, other, weight) : mixChannelsAvx2(other, sampled, weight),
                      out + pixel * kBytesPerPixel);
    }
}

template <bool kPlacesOfFrom>
__attribute__((target("avx2"))) void mixPlacesWithRowOfAvx2(FrameView const& picture, Places places,
                                                            std::uint8_t const* others, std::int32_t const* weights,
                                                            std::uint8_t* out)
{
    SampledPicture const sampled(picture, places);
    int index = 0;
    for (; index + 8 <= places.count; index += 8)
        mixGroupWithRowAvx2<2, kPlacesOfFrom>(sampled, others, weights, index, out);
    if (index + 4 <= places.count) {
        mixGroupWithRowAvx2<1, kPlacesOfFrom>(sampled, others, weights, index, out);
        index += 4;
    }
    for (; index < places.count; ++index) {
        std::uint8_t pixel[kBytesPerPixel];
        sampleBilinear(picture, places.x[index], places.y[index], pixel);
        std::uint8_t const* const other = others + index * kBytesPerPixel;
        int const weight = weights[index];
        for (int channel = 0; channel < kBytesPerPixel; ++channel) {
            out[index * kBytesPerPixel + channel] = kPlacesOfFrom ? mixByte(pixel[channel], other[channel], weight)
                                                                  : mixByte(other[channel], pixel[channel], weight);
        }
    }
}

} // namespace

__attribute__((target("avx2"))) void mixPlacesWithRowAvx2(FrameView const& picture, Places places, bool placesOfFrom,
                                                          std::uint8_t const* others, std::int32_t const* weights,
                                                          std::uint8_t* out)
{
    if (placesOfFrom)
        mixPlacesWithRowOfAvx2<true>(picture, places, others, weights, out);
    else
        mixPlacesWithRowOfAvx2<false>(picture, places, others, weights, out);
}

__attribute__((target("avx2"))) void samplePlacesAvx2(FrameView const& picture, int shade, Places places,
                                                      std::uint8_t* out)
{
    if (shade == kWeightOne)
        samplePlacesWithShadeAvx2<false>(picture, shade, places, out);
    else
        samplePlacesWithShadeAvx2<true>(picture, shade, places, out);
}

__attribute__((target("avx2"))) void mixPlacesAvx2(FrameView const& from, Places fromPlaces, FrameView const& to,
                                                   Places toPlaces, std::int32_t const* weights, std::uint8_t* out)
{
    SampledPicture const sampledFrom(from, fromPlaces);
    SampledPicture const sampledTo(to, toPlaces);
    int const count = fromPlaces.count;
    int index = 0;
    for (; index + 8 <= count; index += 8)
        mixGroupAvx2<2>(sampledFrom, sampledTo, weights, index, out);
    if (index + 4 <= count) {
        mixGroupAvx2<1>(sampledFrom, sampledTo, weights, index, out);
        index += 4;
    }
    mixPlacesPlain(from, Places{fromPlaces.x + index, fromPlaces.y + index, count - index}, to,
                   Places{toPlaces.x + index, toPlaces.y + index, count - index}, weights + index,
                   out + index * kBytesPerPixel);
}

bool hasAvx2()
{
    return includesAvx2(fastestVectorCode());
}

bool fitsAvx2(FrameView const& picture)
{
    std::ptrdiff_t constexpr kLargest = std::ptrdiff_t{1} << 31;
    return picture.stride > 0 && picture.width >= 2 && picture.height >= 2 && picture.width < (1 << 15)
        && picture.height < (1 << 15) && picture.stride * picture.height < kLargest;
}

#endif

void samplePlaces(FrameView const& picture, int shade, Places places, std::uint8_t* out)
{
#if defined(__x86_64__)
    if (fastestVectorCode() == VectorCode::Avx512 && fitsAvx2(picture)) {
        samplePlacesAvx512(picture, shade, places, out);
        return;
    }
    if (hasAvx2() && fitsAvx2(picture)) {
        samplePlacesAvx2(picture, shade, places, out);
        return;
    }
#endif
#if defined(__SSE2__)
    if (fitsSse2(picture)) {
        samplePlacesHeldSse2(picture, shade, places, out);
        return;
    }
    samplePlacesSse2(picture, shade, places, out);
#else
    samplePlacesPlain(picture, shade, places, out);
#endif
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
