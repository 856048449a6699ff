#include "Zanvel/Proc/Kernels/FaceSampler.h"

#if defined(__SSE2__)

#include "Zanvel/Proc/Kernels/PixelOpsSse2.h"

#include <cstring>

// Scattered places sampled bilinear with SSE2 four at a time, each held to the picture as
// sampleBilinear holds it, in 16-bit lanes as the AVX2 samplers work, to the same bytes.
namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// min(a, b) for 32-bit lanes.
inline __m128i smallerSse2(__m128i a, __m128i b)
{
    __m128i const greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}

// Four fixed-point places of one axis held to 0 .. `last` (fixed point): their pixels, at most
// `lastPixel`, and their weights towards the next.
struct HeldAxisSse2
{
    HeldAxisSse2(__m128i places, __m128i last, __m128i lastPixel)
    {
        __m128i const aboveZero = _mm_andnot_si128(_mm_srai_epi32(places, 31), places);
        __m128i const held = smallerSse2(aboveZero, last);
        pixel = smallerSse2(_mm_srai_epi32(held, kFixedShift), lastPixel);
        weight = _mm_srli_epi32(_mm_sub_epi32(held, _mm_slli_epi32(pixel, kFixedShift)), kFixedShift - kWeightShift);
    }

    __m128i pixel;
    __m128i weight;
};

// The weights of four pixels (32-bit lanes) spread over the 16-bit lanes of two pairs: the first
// two pixels' four times each in `first`, the last two's in `second`.
struct PairWeights
{
    explicit PairWeights(__m128i weights)
    {
        __m128i const words = _mm_packs_epi32(weights, weights);
        __m128i const doubled = _mm_unpacklo_epi16(words, words);
        first = _mm_unpacklo_epi32(doubled, doubled);
        second = _mm_unpackhi_epi32(doubled, doubled);
    }

    __m128i first;
    __m128i second;
};

// How many places ahead of the sampled ones their rows are fetched.
int constexpr kFetchAhead = 64;

// A picture and its places as the sampler walks them, with the limits it holds places to.
struct HeldPicture : ScatteredPicture
{
    HeldPicture(FrameView const& picture, Places places)
        : ScatteredPicture(picture, places)
        , lastX(_mm_set1_epi32((picture.width - 1) * kFixedOne))
        , lastY(_mm_set1_epi32((picture.height - 1) * kFixedOne))
        , lastLeftX(_mm_set1_epi32(picture.width - 2))
        , lastUpperY(_mm_set1_epi32(picture.height - 2))
    {
    }

    __m128i lastX;
    __m128i lastY;
    __m128i lastLeftX;
    __m128i lastUpperY;
};

// Four places from `index` on sampled: two registers of two pixels' channels in 16-bit lanes.
struct FourSamples
{
    __m128i first;
    __m128i second;
};

inline __m128i samplePairSse2(HeldPicture const& picture, std::uint8_t const* a, std::uint8_t const* b,
                              __m128i right, __m128i down)
{
    __m128i const upper = acrossSse2(twoPairsSse2(a, b), right);
    __m128i const lower = acrossSse2(twoPairsSse2(a + picture.stride, b + picture.stride), right);
    return downSse2(upper, lower, down);
}

// The places from `index` on, fetching the rows of those further on first, for every other four
// only: one fetch reaches the line of the places around it.
inline FourSamples sampleFourSse2(HeldPicture const& picture, int index)
{
    if (index % 8 == 0) {
        picture.fetchAhead(index, kFetchAhead);
        picture.fetchBelow(index);
    }
    HeldAxisSse2 const across(_mm_loadu_si128(reinterpret_cast<__m128i const*>(picture.x + index)), picture.lastX,
                              picture.lastLeftX);
    HeldAxisSse2 const down(_mm_loadu_si128(reinterpret_cast<__m128i const*>(picture.y + index)), picture.lastY,
                            picture.lastUpperY);
    alignas(16) std::int32_t columns[4];
    alignas(16) std::int32_t rows[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(columns), across.pixel);
    _mm_store_si128(reinterpret_cast<__m128i*>(rows), down.pixel);
    std::uint8_t const* pixels[4];
    for (int place = 0; place < 4; ++place)
        pixels[place] = picture.data + rows[place] * picture.stride + columns[place] * kBytesPerPixel;
    PairWeights const right(across.weight);
    PairWeights const lower(down.weight);
    return {samplePairSse2(picture, pixels[0], pixels[1], right.first, lower.first),
            samplePairSse2(picture, pixels[2], pixels[3], right.second, lower.second)};
}

inline void storeFourSse2(FourSamples samples, std::uint8_t* out)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(samples.first, samples.second));
}

// Two pixels' channels of two pictures mixed by their weights (16-bit lanes), as mixByte.
inline __m128i mixChannelsSse2(__m128i a, __m128i b, __m128i weights)
{
    __m128i const complements = _mm_sub_epi16(_mm_set1_epi16(kWeightOne), weights);
    __m128i const sum = _mm_add_epi16(_mm_mullo_epi16(a, complements), _mm_mullo_epi16(b, weights));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(kWeightOne / 2)), kWeightShift);
}

} // namespace

bool fitsSse2(FrameView const& picture)
{
    // The fetches ahead hold their offsets between the first pixel and the last row's.
    return picture.stride > 0 && picture.width >= 2 && picture.height >= 2 && picture.width < (1 << 15)
        && picture.height < (1 << 15);
}

void samplePlacesHeldSse2(FrameView const& picture, int shade, Places places, std::uint8_t* out)
{
    HeldPicture const held(picture, places);
    // The colour channels darkened, alpha kept, as shadedChannel darkens them.
    auto const s = static_cast<short>(shade);
    __m128i const shades = _mm_setr_epi16(s, s, s, kWeightOne, s, s, s, kWeightOne);
    auto const shaded = [shades](__m128i channels) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(channels, shades), _mm_set1_epi16(kWeightOne / 2)),
                              kWeightShift);
    };
    int index = 0;
    for (; index + 4 <= places.count; index += 4) {
        FourSamples samples = sampleFourSse2(held, index);
        if (shade != kWeightOne)
            samples = {shaded(samples.first), shaded(samples.second)};
        storeFourSse2(samples, out + index * kBytesPerPixel);
    }
    samplePlacesPlain(picture, shade, Places{places.x + index, places.y + index, places.count - index},
                      out + index * kBytesPerPixel);
}

void mixPlacesSse2(FrameView const& from, Places fromPlaces, FrameView const& to, Places toPlaces,
                   std::int32_t const* weights, std::uint8_t* out)
{
    HeldPicture const heldFrom(from, fromPlaces);
    HeldPicture const heldTo(to, toPlaces);
    __m128i const none = _mm_setzero_si128();
    __m128i const whole = _mm_set1_epi32(kWeightOne);
    int const count = fromPlaces.count;
    int index = 0;
    for (; index + 4 <= count; index += 4) {
        std::uint8_t* const target = out + index * kBytesPerPixel;
        __m128i const group = _mm_loadu_si128(reinterpret_cast<__m128i const*>(weights + index));
        // Four pixels that show one picture only take that one's samples.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(group, none)) == 0xFFFF) {
            storeFourSse2(sampleFourSse2(heldFrom, index), target);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(group, whole)) == 0xFFFF) {
            storeFourSse2(sampleFourSse2(heldTo, index), target);
            continue;
        }
        FourSamples const a = sampleFourSse2(heldFrom, index);
        FourSamples const b = sampleFourSse2(heldTo, index);
        PairWeights const mix(group);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target),
                         _mm_packus_epi16(mixChannelsSse2(a.first, b.first, mix.first),
                                          mixChannelsSse2(a.second, b.second, mix.second)));
    }
    mixPlacesPlain(from, Places{fromPlaces.x + index, fromPlaces.y + index, count - index}, to,
                   Places{toPlaces.x + index, toPlaces.y + index, count - index}, weights + index,
                   out + index * kBytesPerPixel);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel

#endif
