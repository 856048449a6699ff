#pragma once

#include "Zanvel/Proc/Kernels/BilinearAvx2.h"
#include "Zanvel/Proc/Kernels/FaceSampler.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>
#include <cstring>

// The AVX2 sampler's steps for places scattered over a picture, eight at a time: the places held
// to the picture, sampled bilinear, and two pictures' samples mixed by a weight a pixel. The
// places come from a row of them or straight from registers, where a caller reckons them as it
// goes. Only where the processor has AVX2, for pictures that suit it (fitsAvx2).
namespace Zanvel {
namespace Proc {
namespace Kernels {

// How many places ahead of the sampled ones their rows are fetched.
int constexpr kPlacesFetchAhead = 64;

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

// The places of a group of eight (or of four, the lanes past them 0), across and down.
struct GroupPlaces
{
    __m256i x;
    __m256i y;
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

// The picture's places from `index` on, `kQuads` groups of four.
template <int kQuads>
__attribute__((target("avx2"))) inline GroupPlaces placesAtAvx2(SampledPicture const& picture, int index)
{
    return {loadGroupAvx2<kQuads>(picture.x, index), loadGroupAvx2<kQuads>(picture.y, index)};
}

// A group's places, `kQuads` groups of four, held.
template <int kQuads>
__attribute__((target("avx2"))) inline HeldEight heldPlacesAvx2(SampledPicture const& picture, GroupPlaces places)
{
    HeldAxis const across = holdAvx2(places.x, picture.lastX, picture.lastLeftX);
    HeldAxis const down = holdAvx2(places.y, picture.lastY, picture.lastUpperY);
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
    picture.fetchAhead(index, kPlacesFetchAhead);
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

// `kQuads` groups of four places sampled into `out`, darkened by `shade` where it is not
// kWeightOne (which leaves every channel as it is). Always inlined: as a call of its own it
// kept its held places on the stack.
template <int kQuads, bool kShaded>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
sampleGroupAtAvx2(SampledPicture const& picture, GroupPlaces places, __m256i shades, std::uint8_t* out)
{
    HeldEight const held = heldPlacesAvx2<kQuads>(picture, places);
    for (int quad = 0; quad < kQuads; ++quad) {
        __m256i channels = sampleQuadAvx2(picture, held.quads[quad]);
        if (kShaded) {
            channels = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(channels, shades), _mm256_set1_epi16(kWeightOne / 2)),
                kWeightShift);
        }
        storeQuadAvx2(channels, out + 4 * quad * kBytesPerPixel);
    }
}

// `kQuads` groups of four pixels, each showing the two pictures sampled at their places and
// mixed by its weight in `group`; a group whose pixels all show one picture samples that one
// only. `fromPlaces()` and `toPlaces()` give the places, reckoned only for a picture sampled;
// `fetch(picture)` asks for the rows ahead of each picture sampled, before it is.
template <int kQuads, class FromPlaces, class ToPlaces, class Fetch>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
mixGroupAtAvx2(SampledPicture const& from, FromPlaces const& fromPlaces, SampledPicture const& to,
               ToPlaces const& toPlaces, __m256i group, Fetch const& fetch, std::uint8_t* out)
{
    GroupShows const shows = groupShowsAvx2<kQuads>(group);
    __m256i const unshaded = _mm256_set1_epi16(kWeightOne);
    if (shows.fromOnly) {
        fetch(from);
        sampleGroupAtAvx2<kQuads, false>(from, fromPlaces(), unshaded, out);
        return;
    }
    if (shows.toOnly) {
        fetch(to);
        sampleGroupAtAvx2<kQuads, false>(to, toPlaces(), unshaded, out);
        return;
    }
    fetch(from);
    fetch(to);
    HeldEight const heldFrom = heldPlacesAvx2<kQuads>(from, fromPlaces());
    HeldEight const heldTo = heldPlacesAvx2<kQuads>(to, toPlaces());
    for (int quad = 0; quad < kQuads; ++quad) {
        __m256i const weight = quad == 0 ? spreadWeightsAvx2<0>(group) : spreadWeightsAvx2<1>(group);
        storeQuadAvx2(mixChannelsAvx2(sampleQuadAvx2(from, heldFrom.quads[quad]),
                                      sampleQuadAvx2(to, heldTo.quads[quad]), weight),
                      out + 4 * quad * kBytesPerPixel);
    }
}

// `kQuads` groups of four pixels, each showing `picture` sampled at its places mixed with the
// pixels of `others` by its weight in `group`, `picture` being the outgoing one where
// kPlacesOfFrom; a group whose pixels all show one picture takes that one only. `places()` gives
// the places, reckoned only where the picture is sampled; `fetch()` asks for the picture's rows
// ahead before it is sampled.
template <int kQuads, bool kPlacesOfFrom, class PlacesOf, class Fetch>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
mixGroupWithRowAtAvx2(SampledPicture const& picture, PlacesOf const& places, std::uint8_t const* others, __m256i group,
                      Fetch const& fetch, std::uint8_t* out)
{
    GroupShows const shows = groupShowsAvx2<kQuads>(group);
    if (kPlacesOfFrom ? shows.toOnly : shows.fromOnly) {
        std::memcpy(out, others, 4 * kQuads * kBytesPerPixel);
        return;
    }
    fetch();
    if (kPlacesOfFrom ? shows.fromOnly : shows.toOnly) {
        sampleGroupAtAvx2<kQuads, false>(picture, places(), _mm256_set1_epi16(kWeightOne), out);
        return;
    }
    HeldEight const held = heldPlacesAvx2<kQuads>(picture, places());
    for (int quad = 0; quad < kQuads; ++quad) {
        __m256i const weight = quad == 0 ? spreadWeightsAvx2<0>(group) : spreadWeightsAvx2<1>(group);
        __m256i const sampled = sampleQuadAvx2(picture, held.quads[quad]);
        __m256i const other = _mm256_cvtepu8_epi16(
            _mm_loadu_si128(reinterpret_cast<__m128i const*>(others + 4 * quad * kBytesPerPixel)));
        storeQuadAvx2(kPlacesOfFrom ? mixChannelsAvx2(sampled, other, weight) : mixChannelsAvx2(other, sampled, weight),
                      out + 4 * quad * kBytesPerPixel);
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel

#endif
