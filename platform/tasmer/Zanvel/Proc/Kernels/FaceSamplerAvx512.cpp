#include "Zanvel/Proc/Kernels/FaceSampler.h"
#include "Zanvel/Proc/Kernels/ChannelsAvx512.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// samplePlacesAvx2's and mixPlacesAvx2's sums sixteen places at a time: each place's pixel pair
// of a row fetched by one gather, eight pixels' channels in the 16-bit lanes of a register.
namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// How many places ahead of the mixed ones their rows are fetched, once for every sixteen: one
// fetch reaches the line of the places around it, and more fetches cost more than they save.
int constexpr kWideFetchAhead = 128;

// A picture and its places as the sampler reads them, with the limits it holds the places to.
struct WidePicture : ScatteredPicture
{
    __attribute__((target("avx512f,avx512bw"))) WidePicture(FrameView const& picture, Places places)
        : ScatteredPicture(picture, places)
        , lastX(_mm512_set1_epi32((picture.width - 1) * kFixedOne))
        , lastY(_mm512_set1_epi32((picture.height - 1) * kFixedOne))
        , lastLeftX(_mm512_set1_epi32(picture.width - 2))
        , lastUpperY(_mm512_set1_epi32(picture.height - 2))
        , strides(_mm512_set1_epi32(static_cast<std::int32_t>(picture.stride)))
    {
    }

    // The last column and row in fixed point, and the last that has a pixel after it.
    __m512i lastX;
    __m512i lastY;
    __m512i lastLeftX;
    __m512i lastUpperY;
    __m512i strides;
};

// The rows that the sixteen places from `index` on and those after them read, fetched ahead.
inline void fetchSixteen(WidePicture const& picture, int index)
{
    picture.fetchAhead(index, kWideFetchAhead);
    picture.fetchBelow(index);
}

// Sixteen places held as sampleBilinear holds them: the offsets of their upper left pixels, eight
// for each group of places, and their weights (0 .. kWeightOne) towards the pixels right of them
// and below them, one a 32-bit lane.
struct WideHeld
{
    __m256i offsets[2];
    __m512i right;
    __m512i down;
};

struct WideAxis
{
    __m512i pixel;
    __m512i weight;
};

__attribute__((target("avx512f,avx512bw"))) inline WideAxis holdWide(__m512i places, __m512i last,
                                                                    __m512i lastPixel)
{
    __m512i const held = _mm512_min_epi32(_mm512_max_epi32(places, _mm512_setzero_si512()), last);
    __m512i const pixel = _mm512_min_epi32(_mm512_srai_epi32(held, kFixedShift), lastPixel);
    __m512i const weight = _mm512_srli_epi32(_mm512_sub_epi32(held, _mm512_slli_epi32(pixel, kFixedShift)),
                                             kFixedShift - kWeightShift);
    return {pixel, weight};
}

__attribute__((target("avx512f,avx512bw"))) inline WideHeld heldWide(WidePicture const& picture, int index)
{
    WideAxis const across = holdWide(_mm512_loadu_si512(picture.x + index), picture.lastX, picture.lastLeftX);
    WideAxis const down = holdWide(_mm512_loadu_si512(picture.y + index), picture.lastY, picture.lastUpperY);
    __m512i const offsets =
        _mm512_add_epi32(_mm512_mullo_epi32(down.pixel, picture.strides), _mm512_slli_epi32(across.pixel, 2));
    return {{_mm512_castsi512_si256(offsets), _mm512_extracti64x4_epi64(offsets, 1)}, across.weight, down.weight};
}

// The 16-bit lanes that spread the weights of group `kGroup` (places 0 .. 7 or 8 .. 15) as the
// group's pixels lie in the sampled registers: two places a 128-bit lane, each weight in the four
// lanes of its place's channels.
template <int kGroup>
__attribute__((target("avx512f,avx512bw"))) inline __m512i weightSpreadOf()
{
    alignas(64) static constexpr std::int16_t kLanes[32] = {
        2 * (8 * kGroup + 0), 2 * (8 * kGroup + 0), 2 * (8 * kGroup + 0), 2 * (8 * kGroup + 0),
        2 * (8 * kGroup + 1), 2 * (8 * kGroup + 1), 2 * (8 * kGroup + 1), 2 * (8 * kGroup + 1),
        2 * (8 * kGroup + 2), 2 * (8 * kGroup + 2), 2 * (8 * kGroup + 2), 2 * (8 * kGroup + 2),
        2 * (8 * kGroup + 3), 2 * (8 * kGroup + 3), 2 * (8 * kGroup + 3), 2 * (8 * kGroup + 3),
        2 * (8 * kGroup + 4), 2 * (8 * kGroup + 4), 2 * (8 * kGroup + 4), 2 * (8 * kGroup + 4),
        2 * (8 * kGroup + 5), 2 * (8 * kGroup + 5), 2 * (8 * kGroup + 5), 2 * (8 * kGroup + 5),
        2 * (8 * kGroup + 6), 2 * (8 * kGroup + 6), 2 * (8 * kGroup + 6), 2 * (8 * kGroup + 6),
        2 * (8 * kGroup + 7), 2 * (8 * kGroup + 7), 2 * (8 * kGroup + 7), 2 * (8 * kGroup + 7),
    };
    return _mm512_load_si512(kLanes);
}

// acrossAvx2 for eight pixel pairs as a gather leaves them, a pixel and its right neighbour in
// each 64-bit lane: reordered within each 128-bit lane to a.left b.left a.right b.right first.
__attribute__((target("avx512f,avx512bw"))) inline __m512i acrossWide(__m512i pairs, __m512i right)
{
    __m512i const zero = _mm512_setzero_si512();
    __m512i const ordered = _mm512_shuffle_epi32(pairs, _MM_PERM_DBCA);
    __m512i const left = _mm512_sub_epi16(_mm512_set1_epi16(kWeightOne), right);
    return _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(ordered, zero), left),
                            _mm512_mullo_epi16(_mm512_unpackhi_epi8(ordered, zero), right));
}

// downAvx2 on eight pixels.
__attribute__((target("avx512f,avx512bw"))) inline __m512i downWide(__m512i upper, __m512i lower, __m512i down)
{
    __m512i const byte = _mm512_set1_epi16(0xFF);
    __m512i const up = _mm512_sub_epi16(_mm512_set1_epi16(kWeightOne), down);
    __m512i const high = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(upper, 8), up),
                                          _mm512_mullo_epi16(_mm512_srli_epi16(lower, 8), down));
    __m512i const low = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(upper, byte), up),
                                         _mm512_mullo_epi16(_mm512_and_si512(lower, byte), down));
    __m512i const sum = _mm512_add_epi16(_mm512_add_epi16(high, _mm512_srli_epi16(low, 8)), _mm512_set1_epi16(128));
    return _mm512_srli_epi16(sum, 8);
}

// Group `kGroup` of sixteen held places sampled bilinear: the channels of places 2k and 2k + 1 of
// the group in 128-bit lane k.
template <int kGroup>
__attribute__((target("avx512f,avx512bw"))) inline __m512i sampleGroupWide(WidePicture const& picture,
                                                                          WideHeld const& held)
{
    __m256i const offsets = held.offsets[kGroup];
    __m512i const upper = _mm512_i32gather_epi64(offsets, picture.data, 1);
    __m512i const lower = _mm512_i32gather_epi64(offsets, picture.data + picture.stride, 1);
    __m512i const spread = weightSpreadOf<kGroup>();
    __m512i const right = _mm512_permutexvar_epi16(spread, held.right);
    return downWide(acrossWide(upper, right), acrossWide(lower, right), _mm512_permutexvar_epi16(spread, held.down));
}

// The two groups' channels stored as the bytes of sixteen pixels in order: packing leaves 128-bit
// lane k with places 2k, 2k + 1 of the first group and then the same of the second.
__attribute__((target("avx512f,avx512bw"))) inline void storeWide(__m512i first, __m512i second, std::uint8_t* out)
{
    __m512i const order = _mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
    _mm512_storeu_si512(out, _mm512_permutexvar_epi32(order, _mm512_packus_epi16(first, second)));
}

// Channels darkened by `shades`: the shade in each pixel's colour lanes, kWeightOne in its alpha lane.
__attribute__((target("avx512f,avx512bw"))) inline __m512i shadeWide(__m512i channels, __m512i shades)
{
    __m512i const sum = _mm512_add_epi16(_mm512_mullo_epi16(channels, shades), _mm512_set1_epi16(kWeightOne / 2));
    return _mm512_srli_epi16(sum, kWeightShift);
}

// One picture sampled at sixteen places from `index` on, darkened by `shades` where kShaded.
template <bool kShaded>
__attribute__((target("avx512f,avx512bw"))) inline void sampleSixteenWide(WidePicture const& picture, __m512i shades,
                                                                         int index, std::uint8_t* out)
{
    WideHeld const held = heldWide(picture, index);
    __m512i first = sampleGroupWide<0>(picture, held);
    __m512i second = sampleGroupWide<1>(picture, held);
    if (kShaded) {
        first = shadeWide(first, shades);
        second = shadeWide(second, shades);
    }
    storeWide(first, second, out);
}

// Sixteen pixels from `index` on, each showing the two pictures mixed by its weight; sixteen
// that all show one picture sample that one only.
__attribute__((target("avx512f,avx512bw"))) inline void mixSixteenWide(WidePicture const& from, WidePicture const& to,
                                                                      std::int32_t const* weights, int index,
                                                                      std::uint8_t* out)
{
    __m512i const sixteen = _mm512_loadu_si512(weights + index);
    __m512i const unshaded = _mm512_set1_epi16(kWeightOne);
    if (_mm512_cmpneq_epi32_mask(sixteen, _mm512_setzero_si512()) == 0) {
        sampleSixteenWide<false>(from, unshaded, index, out);
        return;
    }
    if (_mm512_cmpneq_epi32_mask(sixteen, _mm512_set1_epi32(kWeightOne)) == 0) {
        sampleSixteenWide<false>(to, unshaded, index, out);
        return;
    }
    WideHeld const heldFrom = heldWide(from, index);
    WideHeld const heldTo = heldWide(to, index);
    __m512i const first = mixChannelsAvx512(sampleGroupWide<0>(from, heldFrom), sampleGroupWide<0>(to, heldTo),
                                  _mm512_permutexvar_epi16(weightSpreadOf<0>(), sixteen));
    __m512i const second = mixChannelsAvx512(sampleGroupWide<1>(from, heldFrom), sampleGroupWide<1>(to, heldTo),
                                   _mm512_permutexvar_epi16(weightSpreadOf<1>(), sixteen));
    storeWide(first, second, out);
}

// Group `kGroup` of sixteen sampled places mixed with the group's pixels of `others`, by the
// sixteen weights, the places' picture being the outgoing one where kPlacesOfFrom.
template <bool kPlacesOfFrom, int kGroup>
__attribute__((target("avx512f,avx512bw"))) inline __m512i mixWithOthersWide(__m512i sampled,
                                                                            std::uint8_t const* others,
                                                                            __m512i sixteen)
{
    __m512i const other =
        _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(others + 32 * kGroup)));
    __m512i const weights = _mm512_permutexvar_epi16(weightSpreadOf<kGroup>(), sixteen);
    return kPlacesOfFrom ? mixChannelsAvx512(sampled, other, weights) : mixChannelsAvx512(other, sampled, weights);
}

// Sixteen pixels from `index` on, each showing the places' picture mixed with `others` by its
// weight, the places' picture being the outgoing one where kPlacesOfFrom; sixteen that all show
// one picture take that one only.
template <bool kPlacesOfFrom>
__attribute__((target("avx512f,avx512bw"))) inline void mixSixteenWithRowWide(WidePicture const& picture,
                                                                             std::uint8_t const* others,
                                                                             std::int32_t const* weights, int index,
                                                                             std::uint8_t* out)
{
    __m512i const sixteen = _mm512_loadu_si512(weights + index);
    __m512i const placesOnly = kPlacesOfFrom ? _mm512_setzero_si512() : _mm512_set1_epi32(kWeightOne);
    __m512i const othersOnly = kPlacesOfFrom ? _mm512_set1_epi32(kWeightOne) : _mm512_setzero_si512();
    std::uint8_t const* const othersAt = others + index * kBytesPerPixel;
    std::uint8_t* const outAt = out + index * kBytesPerPixel;
    if (_mm512_cmpneq_epi32_mask(sixteen, othersOnly) == 0) {
        _mm512_storeu_si512(outAt, _mm512_loadu_si512(othersAt));
        return;
    }
    if (_mm512_cmpneq_epi32_mask(sixteen, placesOnly) == 0) {
        sampleSixteenWide<false>(picture, _mm512_set1_epi16(kWeightOne), index, outAt);
        return;
    }
    WideHeld const held = heldWide(picture, index);
    storeWide(mixWithOthersWide<kPlacesOfFrom, 0>(sampleGroupWide<0>(picture, held), othersAt, sixteen),
              mixWithOthersWide<kPlacesOfFrom, 1>(sampleGroupWide<1>(picture, held), othersAt, sixteen), outAt);
}

template <bool kPlacesOfFrom>
__attribute__((target("avx512f,avx512bw"))) void mixPlacesWithRowWide(FrameView const& picture, Places places,
                                                                      std::uint8_t const* others,
                                                                      std::int32_t const* weights, std::uint8_t* out)
{
    WidePicture const wide(picture, places);
    int index = 0;
    for (; index + 16 <= places.count; index += 16) {
        fetchSixteen(wide, index);
        mixSixteenWithRowWide<kPlacesOfFrom>(wide, others, weights, index, out);
    }
    mixPlacesWithRowAvx2(picture, Places{places.x + index, places.y + index, places.count - index}, kPlacesOfFrom,
                         others + index * kBytesPerPixel, weights + index, out + index * kBytesPerPixel);
}

} // namespace

__attribute__((target("avx512f,avx512bw"))) void mixPlacesWithRowAvx512(FrameView const& picture, Places places,
                                                                        bool placesOfFrom, std::uint8_t const* others,
                                                                        std::int32_t const* weights, std::uint8_t* out)
{
    if (placesOfFrom)
        mixPlacesWithRowWide<true>(picture, places, others, weights, out);
    else
        mixPlacesWithRowWide<false>(picture, places, others, weights, out);
}

__attribute__((target("avx512f,avx512bw"))) void samplePlacesAvx512(FrameView const& picture, int shade,
                                                                    Places places, std::uint8_t* out)
{
    WidePicture const wide(picture, places);
    auto const s = static_cast<std::uint64_t>(static_cast<std::uint16_t>(shade));
    std::uint64_t const pixelShades = s | s << 16 | s << 32 | std::uint64_t{kWeightOne} << 48;
    __m512i const shades = _mm512_set1_epi64(static_cast<long long>(pixelShades));
    int index = 0;
    for (; index + 16 <= places.count; index += 16) {
        fetchSixteen(wide, index);
        if (shade == kWeightOne)
            sampleSixteenWide<false>(wide, shades, index, out + index * kBytesPerPixel);
        else
            sampleSixteenWide<true>(wide, shades, index, out + index * kBytesPerPixel);
    }
    samplePlacesAvx2(picture, shade, Places{places.x + index, places.y + index, places.count - index, places.inside},
                     out + index * kBytesPerPixel);
}

__attribute__((target("avx512f,avx512bw"))) void mixPlacesAvx512(FrameView const& from, Places fromPlaces,
                                                                 FrameView const& to, Places toPlaces,
                                                                 std::int32_t const* weights, std::uint8_t* out)
{
    WidePicture const wideFrom(from, fromPlaces);
    WidePicture const wideTo(to, toPlaces);
    int const count = fromPlaces.count;
    int index = 0;
    for (; index + 16 <= count; index += 16) {
        fetchSixteen(wideFrom, index);
        fetchSixteen(wideTo, index);
        mixSixteenWide(wideFrom, wideTo, weights, index, out + index * kBytesPerPixel);
    }
    mixPlacesAvx2(from, Places{fromPlaces.x + index, fromPlaces.y + index, count - index}, to,
                  Places{toPlaces.x + index, toPlaces.y + index, count - index}, weights + index,
                  out + index * kBytesPerPixel);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel

#endif
