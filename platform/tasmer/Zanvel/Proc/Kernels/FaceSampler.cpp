/*
 * Samples a picture bilinearly at a row of fixed-point places, darkens the colours, and also mixes
 * two such samplings by a weight a pixel. samplePlaces is the entry for plain sampling: it picks a
 * sampler by what the processor runs and whether the picture fits that sampler's limits. The AVX2
 * loops take eight places, then at most one group of four, and hand the last three or fewer to
 * narrower code, which must round in the same way or the end of a row would show a seam. The
 * mixing functions make no such choice, so their callers settle processor and picture beforehand.
 */
#include "Zanvel/Proc/Kernels/FaceSampler.h"

#include "Zanvel/Proc/Kernels/ScatteredAvx2.h"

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
    // The products are 64-bit because a wide picture's edge in fixed point could overflow 32 bits.
    // With a width of 4, x must lie below 3 * kFixedOne, so the left column is at most 2 and its
    // right neighbour at most 3. A picture one pixel wide or high has no place inside.
    return x >= 0 && y >= 0 && x < std::int64_t{picture.width - 1} * kFixedOne
        && y < std::int64_t{picture.height - 1} * kFixedOne;
}

// The weights of two pixels in 16-bit lanes: `a` in the low four, `b` in the high four.
inline __m128i weightsOfPairSse2(int a, int b)
{
    // Both weights must be 0 to 65535: a negative `a` would spread its sign bits over `b`. The two
    // unpacks then turn a, b into a, a, b, b and finally a, a, a, a, b, b, b, b.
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
    // Each load takes eight bytes, a pixel and its right neighbour, so both must be in the
    // picture. Interleaving by 32 bits puts the two left pixels in the low half and their right
    // neighbours in the high half, which is what the byte unpacks below rely on.
    __m128i const tops = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(a)),
                                            _mm_loadl_epi64(reinterpret_cast<__m128i const*>(b)));
    __m128i const bottoms = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(a + stride)),
                                               _mm_loadl_epi64(reinterpret_cast<__m128i const*>(b + stride)));
    // The two shares add up to kWeightOne, so a sum is at most 255 * 256 = 65280 and still fits an
    // unsigned 16-bit lane. Channels 10 and 20 with a weight of 64 across give 10 * 192 + 20 * 64
    // = 3200.
    __m128i const left = _mm_sub_epi16(one, across);
    __m128i const upper = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(tops, zero), left),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(tops, zero), across));
    __m128i const lower = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(bottoms, zero), left),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(bottoms, zero), across));
    __m128i const up = _mm_sub_epi16(one, down);
    // These products need up to 24 bits. The low and high halves are computed apart and
    // interleaved below into whole 32-bit values; the high half must be the unsigned multiply,
    // since a sum above 32767 would otherwise count as negative.
    __m128i const upperLow = _mm_mullo_epi16(upper, up);
    __m128i const upperHigh = _mm_mulhi_epu16(upper, up);
    __m128i const lowerLow = _mm_mullo_epi16(lower, down);
    __m128i const lowerHigh = _mm_mulhi_epu16(lower, down);
    // Half of the final divisor, so the shift rounds to nearest. If both rows give 3200, the sum
    // is 3200 * 256 + 32768 = 851968, and shifted by 16 that is 13, from an exact 12.5.
    __m128i const rounding = _mm_set1_epi32(1 << (2 * kWeightShift - 1));
    __m128i const first = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(upperLow, upperHigh),
                                                      _mm_unpacklo_epi16(lowerLow, lowerHigh)),
                                        rounding);
    __m128i const second = _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(upperLow, upperHigh),
                                                       _mm_unpackhi_epi16(lowerLow, lowerHigh)),
                                         rounding);
    // After the shift each value is at most 255, so the signed saturation of the pack never alters
    // one.
    return _mm_packs_epi32(_mm_srli_epi32(first, 2 * kWeightShift), _mm_srli_epi32(second, 2 * kWeightShift));
}

} // namespace

// Works through the places in pairs and leaves an odd last one to samplePlacesPlain. Unlike the
// wider samplers it sets no limits on the picture's size or the sign of its stride, because a pair
// that reaches the edge takes the plain path. With `places.inside` set that test is skipped, so a
// wrong flag would make it read beyond the picture.
void samplePlacesSse2(FrameView const& picture, int shade, Places places, std::uint8_t* out)
{
    std::ptrdiff_t const stride = picture.stride;
    // The arguments run from the highest lane to the lowest, so kWeightOne falls on lanes 7 and 3,
    // the fourth channel of each pixel, which keeps alpha unchanged.
    __m128i const shades = _mm_set_epi16(kWeightOne, static_cast<short>(shade), static_cast<short>(shade),
                                         static_cast<short>(shade), kWeightOne, static_cast<short>(shade),
                                         static_cast<short>(shade), static_cast<short>(shade));
    __m128i const half = _mm_set1_epi16(kWeightOne / 2);
    // The shift keeps the top kWeightShift bits of a place's fraction and the mask drops the whole
    // part: halfway between two columns gives a weight of 128. The weight stays below kWeightOne,
    // so the left or upper pixel always keeps some share.
    int const fractionShift = kFixedShift - kWeightShift;
    int const fractionMask = kWeightOne - 1;
    auto const pixelAt = [&](std::int32_t x, std::int32_t y) {
        // Shifting drops the fraction, which leaves the upper left of the four pixels to be mixed.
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
        // One place at the edge sends both of the pair to the plain sampler, so the loop can go on
        // in steps of two.
        if (!places.inside && (!liesInside(picture, ax, ay) || !liesInside(picture, bx, by))) {
            samplePlacesPlain(picture, shade, Places{places.x + index, places.y + index, 2}, pixel);
            continue;
        }
        __m128i const across =
            weightsOfPairSse2((ax >> fractionShift) & fractionMask, (bx >> fractionShift) & fractionMask);
        __m128i const down =
            weightsOfPairSse2((ay >> fractionShift) & fractionMask, (by >> fractionShift) & fractionMask);
        __m128i const mixed = samplePairSse2(pixelAt(ax, ay), pixelAt(bx, by), stride, across, down);
        // The same rounding as shadedChannel. For shades up to kWeightOne the largest sum is 255 *
        // 256 + 128 = 65408, which fits the lane because the shift is unsigned.
        __m128i const shaded = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(mixed, shades), half), kWeightShift);
        // Only the low eight bytes are stored, exactly two pixels, so nothing is written past the
        // pair.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixel), _mm_packus_epi16(shaded, shaded));
    }
    samplePlacesPlain(picture, shade, Places{places.x + index, places.y + index, places.count - index},
                      out + index * kBytesPerPixel);
}

#endif

#if defined(__x86_64__)

namespace {

// `kQuads` groups of four places from `index` on sampled into `out`, darkened by `shade`
// where it is not kWeightOne.
template <int kQuads, bool kShaded>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
sampleGroupAvx2(SampledPicture const& picture, __m256i shades, int index, std::uint8_t* out)
{
    // The prefetch comes first so that memory for later places is already on its way while this
    // group is being mixed.
    fetchGroup(picture, index);
    sampleGroupAtAvx2<kQuads, kShaded>(picture, placesAtAvx2<kQuads>(picture, index), shades,
                                       out + index * kBytesPerPixel);
}

// Fifteen places, for example, go as one group of eight and one of four; the other three go to
// samplePlacesSse2, which takes two as a pair and the last one plainly. `inside` is passed on with
// them, so the tail can skip its edge test too.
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
    // Fewer than eight places are left here, so one group of four at most fits and no loop is
    // needed.
    if (index + 4 <= places.count) {
        sampleGroupAvx2<1, kShaded>(sampled, shades, index, out);
        index += 4;
    }
    samplePlacesSse2(picture, shade, Places{places.x + index, places.y + index, places.count - index, places.inside},
                     out + index * kBytesPerPixel);
}

// `kQuads` groups of four pixels from `index` on, each showing the two pictures mixed by its
// weight.
template <int kQuads>
__attribute__((target("avx2"))) inline void mixGroupAvx2(SampledPicture const& from, SampledPicture const& to,
                                                         std::int32_t const* weights, int index, std::uint8_t* out)
{
    // The places are handed over as a callable, which leaves it to mixGroupAtAvx2 when to compute
    // them. The lambda repeats the avx2 target because its body is a function of its own and does
    // not take over the target of the enclosing one.
    auto const fromPlaces = [&from, index]() __attribute__((target("avx2"))) {
        return placesAtAvx2<kQuads>(from, index);
    };
    auto const toPlaces = [&to, index]() __attribute__((target("avx2"))) { return placesAtAvx2<kQuads>(to, index); };
    mixGroupAtAvx2<kQuads>(from, fromPlaces, to, toPlaces, loadGroupAvx2<kQuads>(weights, index),
                           [index](SampledPicture const& picture) { fetchGroup(picture, index); },
                           out + index * kBytesPerPixel);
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
    auto const places = [&picture, index]() __attribute__((target("avx2"))) {
        return placesAtAvx2<kQuads>(picture, index);
    };
    mixGroupWithRowAtAvx2<kQuads, kPlacesOfFrom>(
        picture, places, others + index * kBytesPerPixel, loadGroupAvx2<kQuads>(weights, index),
        [&picture, index] { fetchGroup(picture, index); }, out + index * kBytesPerPixel);
}

// The weight leans towards the incoming picture, so the order of the operands matters: at weight 0
// a pixel shows the outgoing picture, whichever of the two is sampled here. Fixing that order as a
// template parameter keeps the choice out of the loops.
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
    // At most three pixels are left. Each is sampled into a small buffer and then mixed channel by
    // channel, alpha included.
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

// At kWeightOne darkening changes nothing, as (200 * 256 + 128) >> 8 is 200 again, so the variant
// compiled without it gives the same bytes for less work.
__attribute__((target("avx2"))) void samplePlacesAvx2(FrameView const& picture, int shade, Places places,
                                                      std::uint8_t* out)
{
    if (shade == kWeightOne)
        samplePlacesWithShadeAvx2<false>(picture, shade, places, out);
    else
        samplePlacesWithShadeAvx2<true>(picture, shade, places, out);
}

// The count comes from `fromPlaces` alone, so `toPlaces` and `weights` must hold at least as many
// entries. Both pictures have to meet fitsAvx2.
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
    // The tail is built without `inside`, which mixPlacesPlain does not read.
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
    // The stride is 64-bit here, so the product below cannot wrap before it is compared. At 120000
    // bytes a row, 17895 rows make 2147400000 and fit, while 17896 rows pass 2^31 and do not.
    std::ptrdiff_t constexpr kLargest = std::ptrdiff_t{1} << 31;
    return picture.stride > 0 && picture.width >= 2 && picture.height >= 2 && picture.width < (1 << 15)
        && picture.height < (1 << 15) && picture.stride * picture.height < kLargest;
}

#endif

// The order runs from the widest vectors to the narrowest, and a picture that fails fitsAvx2 is
// turned away from both AVX-512 and AVX2. One a single pixel wide, for example, goes on to the
// SSE2 samplers. Both fitsAvx2 tests must stay, since those samplers do not check the picture
// themselves.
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
    // Takes the pictures that fitsSse2 refuses, as this sampler tests its pairs against the edge
    // instead of relying on the picture's shape.
    samplePlacesSse2(picture, shade, places, out);
#else
    samplePlacesPlain(picture, shade, places, out);
#endif
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
