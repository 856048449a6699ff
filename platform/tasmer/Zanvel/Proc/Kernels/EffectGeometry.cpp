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

    // The farthest a geometry place lies from the frame, in pixels.
    double constexpr kGeometryLimit = 1 << 14;

    std::int32_t geometryFixed(double coordinate)
    {
        return static_cast<std::int32_t>(std::clamp(coordinate, -kGeometryLimit, kGeometryLimit) * kFixedOne);
    }

    // The most pixels a geometry row piece samples at once.
    int constexpr kGeometryPiece = 64;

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

    // Four samples inside a frame that fitsShortOffsets, as sampleGeometryPixel gives them:
    // their offsets by one multiply-add of the 16-bit whole places.
    [[gnu::always_inline]] inline void sampleGeometryFourSse2(FrameView const& frame, __m128i fx, __m128i fy, __m128i factors,
                                                              std::uint8_t* out)
    {
        __m128i const wholes = _mm_packs_epi32(_mm_srai_epi32(fx, kFixedShift), _mm_srai_epi32(fy, kFixedShift));
        alignas(16) std::int32_t offsets[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(offsets),
                        _mm_madd_epi16(_mm_unpacklo_epi16(wholes, _mm_srli_si128(wholes, 8)), factors));
        // Twice the weights x0 .. x3, then y0 .. y3, as 16-bit words.
        __m128i const fraction = _mm_set1_epi32(kFixedOne - 1);
        __m128i const words = _mm_slli_epi16(_mm_packs_epi32(_mm_srli_epi32(_mm_and_si128(fx, fraction), kFixedShift - 8),
                                                             _mm_srli_epi32(_mm_and_si128(fy, fraction), kFixedShift - 8)),
                                             1);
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

#endif

    // Runs `drawTile(top, bottom, left, right)` over the rows in tiles of a few dozen pixels
    // either way: a turned picture is read across many of its rows for one output row, and a
    // tile's pixels read rows that stay in the cache.
    template <class DrawTile>
    void forGeometryTiles(PictureFrames const& frames, RowRange rows, DrawTile const& drawTile)
    {
        int constexpr kTileWidth = kGeometryPiece;
        int constexpr kTileHeight = 32;
        int const width = frames.out.width;
        for (int top = rows.begin; top < rows.end; top += kTileHeight) {
            int const bottom = std::min(top + kTileHeight, rows.end);
            for (int left = 0; left < width; left += kTileWidth)
                drawTile(top, bottom, left, std::min(left + kTileWidth, width));
        }
    }

    // The places of one row piece.
    struct PiecePlaces
    {
        std::int32_t xs[kGeometryPiece];
        std::int32_t ys[kGeometryPiece];
    };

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
            if (_mm_movemask_epi8(inside) == 0xFFFF) {
                sampleGeometryFourSse2(frame, fx, fy, factors, out + index * kBytesPerPixel);
            } else {
                samplePair(index);
                samplePair(index + 2);
            }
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

void drawMirror(PictureFrames const& frames, RowRange rows, int vertical, int horizontal)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    for (int y = rows.begin; y < rows.end; ++y) {
        int sourceY = y;
        if (vertical == 1 && y >= height / 2)
            sourceY = height - 1 - y;
        else if (vertical == 2 && y < height / 2)
            sourceY = height - 1 - y;
        std::uint8_t const* in = frames.in.row(sourceY);
        std::uint8_t* out = frames.out.row(y);
        copyRow(in, out, width);
        if (horizontal == 1) {
            for (int x = width / 2; x < width; ++x)
                std::memcpy(out + x * kBytesPerPixel, in + (width - 1 - x) * kBytesPerPixel, kBytesPerPixel);
        } else if (horizontal == 2) {
            for (int x = 0; x < width / 2; ++x)
                std::memcpy(out + x * kBytesPerPixel, in + (width - 1 - x) * kBytesPerPixel, kBytesPerPixel);
        }
    }
}

void MosaicCells::measure(FrameView const& in, int across, int down)
{
    across_ = std::clamp(across, 1, std::max(in.width, 1));
    down_ = std::clamp(down, 1, std::max(in.height, 1));
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(across_) * down_ * kBytesPerPixel, 0);
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(across_) * down_, 0);
    std::vector<int> columnOf(static_cast<std::size_t>(in.width));
    for (int x = 0; x < in.width; ++x)
        columnOf[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * across_ / in.width);
    for (int y = 0; y < in.height; ++y) {
        int const row = static_cast<int>(static_cast<long long>(y) * down_ / in.height);
        std::uint8_t const* pixel = in.row(y);
        for (int x = 0; x < in.width; ++x, pixel += kBytesPerPixel) {
            std::size_t const cell = static_cast<std::size_t>(row) * across_ + columnOf[static_cast<std::size_t>(x)];
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                sums[cell * kBytesPerPixel + channel] += pixel[channel];
            ++counts[cell];
        }
    }
    averages_.assign(sums.size(), 0);
    for (std::size_t cell = 0; cell < counts.size(); ++cell) {
        std::uint32_t const count = std::max<std::uint32_t>(counts[cell], 1);
        for (int channel = 0; channel < kBytesPerPixel; ++channel)
            averages_[cell * kBytesPerPixel + channel] =
                static_cast<std::uint8_t>((sums[cell * kBytesPerPixel + channel] + count / 2) / count);
    }
}

std::uint8_t const* MosaicCells::averageAt(int column, int row) const
{
    column = std::clamp(column, 0, across_ - 1);
    row = std::clamp(row, 0, down_ - 1);
    return averages_.data() + (static_cast<std::size_t>(row) * across_ + column) * kBytesPerPixel;
}

void MosaicCells::draw(PictureFrames const& frames, RowRange rows, bool interpolated) const
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        if (!interpolated) {
            int const row = static_cast<int>(static_cast<long long>(y) * down_ / height);
            for (int x = 0; x < width; ++x) {
                int const column = static_cast<int>(static_cast<long long>(x) * across_ / width);
                std::memcpy(out + x * kBytesPerPixel, averageAt(column, row), kBytesPerPixel);
            }
            continue;
        }
        // Between the centres of the cells, bilinear.
        double const cellY = (y + 0.5) * down_ / height - 0.5;
        int const row = static_cast<int>(std::floor(cellY));
        int const weightY = weightOf(cellY - row);
        for (int x = 0; x < width; ++x) {
            double const cellX = (x + 0.5) * across_ / width - 0.5;
            int const column = static_cast<int>(std::floor(cellX));
            int const weightX = weightOf(cellX - column);
            std::uint8_t const* topLeft = averageAt(column, row);
            std::uint8_t const* topRight = averageAt(column + 1, row);
            std::uint8_t const* bottomLeft = averageAt(column, row + 1);
            std::uint8_t const* bottomRight = averageAt(column + 1, row + 1);
            for (int channel = 0; channel < kBytesPerPixel; ++channel) {
                int const top = mixByte(topLeft[channel], topRight[channel], weightX);
                int const bottom = mixByte(bottomLeft[channel], bottomRight[channel], weightX);
                out[x * kBytesPerPixel + channel] = mixByte(top, bottom, weightY);
            }
        }
    }
}

namespace {

    // Asks the cache for the rows `below` (0 or 1) every eighth place of a piece, a row before it
    // is sampled: for rows drawn downwards the lower rows are mostly new to the cache (the upper
    // ones were the lower ones of the row before), for rows drawn upwards the upper ones.
    void prefetchRows(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, int count, int below)
    {
        int constexpr kPrefetchEvery = 8;
        for (int index = 0; index < count; index += kPrefetchEvery) {
            int const x = std::clamp(xs[index] >> kFixedShift, 0, frame.width - 1);
            int const y = std::clamp((ys[index] >> kFixedShift) + below, 0, frame.height - 1);
            __builtin_prefetch(frame.row(y) + x * kBytesPerPixel);
        }
    }

#if defined(__x86_64__)

    // Whether the four-place sampler can draw from the frame: two pixels either way, fixed-point
    // places and byte offsets within 32 bits.
    bool fitsFourPlaces(FrameView const& frame)
    {
        std::int64_t constexpr kLargest = (1ll << 31) - 1;
        return frame.width >= 2 && frame.height >= 2 && frame.width <= (1 << 15) && frame.height <= (1 << 15)
            && frame.stride >= static_cast<std::ptrdiff_t>(frame.width) * kBytesPerPixel
            && frame.stride * static_cast<std::int64_t>(frame.height) <= kLargest;
    }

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

    // sampleGeometryRowPlain four samples at a time, for a frame that fitsFourPlaces.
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

    // The twirl's places: the turn of a pixel depends on its distance from the centre only,
    // so it comes from one table over the squared distance, from the centre (step 0) to the
    // corners (kTwirlSteps).
    class TwirlPlaces
    {
    public:
        TwirlPlaces(FrameView const& in, double turns, double twirl)
            : centreX_((in.width - 1) * 0.5)
            , centreY_((in.height - 1) * 0.5)
            , toStep_(kTwirlSteps / std::max(centreX_ * centreX_ + centreY_ * centreY_, 1.0))
            , turns_(2 * (kTwirlSteps + 1))
        {
            for (int step = 0; step <= kTwirlSteps; ++step) {
                double const distance = std::sqrt(static_cast<double>(step) / kTwirlSteps);
                double const angle = 2.0 * kPi * (turns + twirl * (1.0 - distance) * (1.0 - distance));
                // Rounded to single precision, which the pixels drawn depend on.
                turns_[static_cast<std::size_t>(2 * step)] = static_cast<float>(std::cos(angle));
                turns_[static_cast<std::size_t>(2 * step + 1)] = static_cast<float>(std::sin(angle));
            }
        }

        // The fixed-point places of the pixels `left` up to `right` of row y.
        void placesPlain(int y, int left, int right, std::int32_t* xs, std::int32_t* ys) const
        {
            double const dy = y - centreY_;
            for (int x = left; x < right; ++x) {
                double const dx = x - centreX_;
                auto const step = static_cast<std::size_t>(std::min((dx * dx + dy * dy) * toStep_, static_cast<double>(kTwirlSteps)));
                double const cosine = turns_[2 * step];
                double const sine = turns_[2 * step + 1];
                xs[x - left] = geometryFixed(centreX_ + dx * cosine - dy * sine);
                ys[x - left] = geometryFixed(centreY_ + dx * sine + dy * cosine);
            }
        }

#if defined(__SSE2__)
        // placesPlain two pixels at a time, with the same operations in the same order, so
        // equal to the bit.
        void places(int y, int left, int right, std::int32_t* xs, std::int32_t* ys) const
        {
            double const dy = y - centreY_;
            __m128d const across = _mm_set1_pd(dy);
            __m128d const dySquared = _mm_set1_pd(dy * dy);
            __m128d const toStep = _mm_set1_pd(toStep_);
            __m128d const lastStep = _mm_set1_pd(kTwirlSteps);
            __m128d const centreX = _mm_set1_pd(centreX_);
            __m128d const centreY = _mm_set1_pd(centreY_);
            __m128d const lowest = _mm_set1_pd(-kGeometryLimit);
            __m128d const highest = _mm_set1_pd(kGeometryLimit);
            __m128d const fixedOne = _mm_set1_pd(kFixedOne);
            __m128d dx = _mm_sub_pd(_mm_set_pd(left + 1.0, left), centreX);
            int x = left;
            for (; x + 1 < right; x += 2, dx = _mm_add_pd(dx, _mm_set1_pd(2.0))) {
                __m128d const squared = _mm_add_pd(_mm_mul_pd(dx, dx), dySquared);
                __m128i const steps = _mm_cvttpd_epi32(_mm_min_pd(_mm_mul_pd(squared, toStep), lastStep));
                __m128d const first = turnAt(_mm_cvtsi128_si32(steps));
                __m128d const second = turnAt(_mm_cvtsi128_si32(_mm_srli_si128(steps, 4)));
                __m128d const cosine = _mm_unpacklo_pd(first, second);
                __m128d const sine = _mm_unpackhi_pd(first, second);
                __m128d const placeX = _mm_sub_pd(_mm_add_pd(centreX, _mm_mul_pd(dx, cosine)), _mm_mul_pd(across, sine));
                __m128d const placeY = _mm_add_pd(_mm_add_pd(centreY, _mm_mul_pd(dx, sine)), _mm_mul_pd(across, cosine));
                __m128d const heldX = _mm_min_pd(_mm_max_pd(placeX, lowest), highest);
                __m128d const heldY = _mm_min_pd(_mm_max_pd(placeY, lowest), highest);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(xs + (x - left)), _mm_cvttpd_epi32(_mm_mul_pd(heldX, fixedOne)));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(ys + (x - left)), _mm_cvttpd_epi32(_mm_mul_pd(heldY, fixedOne)));
            }
            placesPlain(y, x, right, xs + (x - left), ys + (x - left));
        }

        // places() for row y into `upper` and for the row as far below the centre as y lies
        // above it into `lower`. Both rows' pixels lie at the same distances from the centre,
        // so they share their steps, turns and products: the lower row's dy is -dy, whose
        // products are the upper's negated, and a sum with a negated term equals the
        // difference: equal to the bit to places() for each row.
        void mirroredPlaces(int y, int left, int right, PiecePlaces& upper, PiecePlaces& lower) const
        {
            double const dy = y - centreY_;
            __m128d const across = _mm_set1_pd(dy);
            __m128d const dySquared = _mm_set1_pd(dy * dy);
            __m128d const toStep = _mm_set1_pd(toStep_);
            __m128d const lastStep = _mm_set1_pd(kTwirlSteps);
            __m128d const centreX = _mm_set1_pd(centreX_);
            __m128d const centreY = _mm_set1_pd(centreY_);
            __m128d const lowest = _mm_set1_pd(-kGeometryLimit);
            __m128d const highest = _mm_set1_pd(kGeometryLimit);
            __m128d const fixedOne = _mm_set1_pd(kFixedOne);
            auto const fixed = [&](__m128d place) { return _mm_cvttpd_epi32(_mm_mul_pd(_mm_min_pd(_mm_max_pd(place, lowest), highest), fixedOne)); };
            __m128d dx = _mm_sub_pd(_mm_set_pd(left + 1.0, left), centreX);
            int x = left;
            for (; x + 1 < right; x += 2, dx = _mm_add_pd(dx, _mm_set1_pd(2.0))) {
                __m128d const squared = _mm_add_pd(_mm_mul_pd(dx, dx), dySquared);
                __m128i const steps = _mm_cvttpd_epi32(_mm_min_pd(_mm_mul_pd(squared, toStep), lastStep));
                __m128d const first = turnAt(_mm_cvtsi128_si32(steps));
                __m128d const second = turnAt(_mm_cvtsi128_si32(_mm_srli_si128(steps, 4)));
                __m128d const cosine = _mm_unpacklo_pd(first, second);
                __m128d const sine = _mm_unpackhi_pd(first, second);
                __m128d const alongX = _mm_add_pd(centreX, _mm_mul_pd(dx, cosine));
                __m128d const alongY = _mm_add_pd(centreY, _mm_mul_pd(dx, sine));
                __m128d const acrossX = _mm_mul_pd(across, sine);
                __m128d const acrossY = _mm_mul_pd(across, cosine);
                int const at = x - left;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(upper.xs + at), fixed(_mm_sub_pd(alongX, acrossX)));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(upper.ys + at), fixed(_mm_add_pd(alongY, acrossY)));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(lower.xs + at), fixed(_mm_add_pd(alongX, acrossX)));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(lower.ys + at), fixed(_mm_sub_pd(alongY, acrossY)));
            }
            int const mirror = static_cast<int>(2.0 * centreY_) - y;
            placesPlain(y, x, right, upper.xs + (x - left), upper.ys + (x - left));
            placesPlain(mirror, x, right, lower.xs + (x - left), lower.ys + (x - left));
        }
#else
        void places(int y, int left, int right, std::int32_t* xs, std::int32_t* ys) const
        {
            placesPlain(y, left, right, xs, ys);
        }
#endif

#if defined(__x86_64__)
        // placesPlain four pixels at a time. The places are worked out in units of
        // 1 / kFixedOne pixel: scaling by a power of two leaves every rounding as it was, so
        // they stay equal to the bit.
        __attribute__((target("avx2"))) void placesAvx2(int y, int left, int right, std::int32_t* xs, std::int32_t* ys) const
        {
            double const scale = kFixedOne;
            double const dy = (y - centreY_) * scale;
            __m256d const across = _mm256_set1_pd(dy);
            __m256d const dySquared = _mm256_set1_pd(dy * dy);
            __m256d const toStep = _mm256_set1_pd(toStep_ / (scale * scale));
            __m256d const lastStep = _mm256_set1_pd(kTwirlSteps);
            __m256d const centreX = _mm256_set1_pd(centreX_ * scale);
            __m256d const centreY = _mm256_set1_pd(centreY_ * scale);
            __m256d const lowest = _mm256_set1_pd(-kGeometryLimit * scale);
            __m256d const highest = _mm256_set1_pd(kGeometryLimit * scale);
            __m256d dx = _mm256_mul_pd(_mm256_sub_pd(_mm256_setr_pd(left, left + 1.0, left + 2.0, left + 3.0), _mm256_set1_pd(centreX_)),
                                       _mm256_set1_pd(scale));
            __m256d const stepDx = _mm256_set1_pd(4.0 * scale);
            int x = left;
            for (; x + 3 < right; x += 4, dx = _mm256_add_pd(dx, stepDx)) {
                __m256d const squared = _mm256_add_pd(_mm256_mul_pd(dx, dx), dySquared);
                __m128i const steps = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_mul_pd(squared, toStep), lastStep));
                // The turns of pixels 0 and 2, then of 1 and 3, as cosine sine pairs.
                __m256d const evens = _mm256_insertf128_pd(_mm256_castpd128_pd256(turnAt(_mm_cvtsi128_si32(steps))),
                                                           turnAt(_mm_extract_epi32(steps, 2)), 1);
                __m256d const odds = _mm256_insertf128_pd(_mm256_castpd128_pd256(turnAt(_mm_extract_epi32(steps, 1))),
                                                          turnAt(_mm_extract_epi32(steps, 3)), 1);
                __m256d const cosine = _mm256_unpacklo_pd(evens, odds);
                __m256d const sine = _mm256_unpackhi_pd(evens, odds);
                __m256d const placeX = _mm256_sub_pd(_mm256_add_pd(centreX, _mm256_mul_pd(dx, cosine)), _mm256_mul_pd(across, sine));
                __m256d const placeY = _mm256_add_pd(_mm256_add_pd(centreY, _mm256_mul_pd(dx, sine)), _mm256_mul_pd(across, cosine));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + (x - left)),
                                 _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(placeX, lowest), highest)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(ys + (x - left)),
                                 _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(placeY, lowest), highest)));
            }
            placesPlain(y, x, right, xs + (x - left), ys + (x - left));
        }
#endif

    private:
        static int constexpr kTwirlSteps = 4096;


#if defined(__SSE2__)
        // The cosine and sine of a step as two doubles.
        __m128d turnAt(int step) const
        {
            return _mm_loadu_pd(turns_.data() + 2 * step);
        }
#endif

        double centreX_;
        double centreY_;
        double toStep_;
        // Cosine and sine of the angle of each step, side by side.
        std::vector<double> turns_;
    };

    // The twirl's rows one by one, tile by tile; each row's places are worked out and asked of
    // the cache while the row above is drawn, so that the rows they read are on their way.
    void drawTwirlRows(TwirlPlaces const& twirlPlaces, PictureFrames const& frames, RowRange rows, bool plain)
    {
        forGeometryTiles(frames, rows, [&](int top, int bottom, int left, int right) {
            auto const placesOf = [&](int y, PiecePlaces& piece) {
                if (plain)
                    twirlPlaces.placesPlain(y, left, right, piece.xs, piece.ys);
                else
                    twirlPlaces.places(y, left, right, piece.xs, piece.ys);
            };
            PiecePlaces pieces[2];
            placesOf(top, pieces[0]);
            for (int y = top; y < bottom; ++y) {
                PiecePlaces const& current = pieces[(y - top) % 2];
                if (y + 1 < bottom) {
                    PiecePlaces& next = pieces[(y + 1 - top) % 2];
                    placesOf(y + 1, next);
                    prefetchRows(frames.in, next.xs, next.ys, right - left, 1);
                }
                std::uint8_t* out = frames.out.row(y) + left * kBytesPerPixel;
                if (plain)
                    sampleGeometryRowPlain(frames.in, current.xs, current.ys, right - left, out);
                else
                    sampleGeometryRow(frames.in, current.xs, current.ys, right - left, out);
            }
        });
    }

#if defined(__SSE2__)

    // The twirl's rows `upper` of the upper half, each with its mirror in the lower half (those
    // drawn upwards), as drawTwirlRows draws them.
    void drawTwirlRowPairs(TwirlPlaces const& twirlPlaces, PictureFrames const& frames, RowRange upper)
    {
        int const last = frames.in.height - 1;
        forGeometryTiles(frames, upper, [&](int top, int bottom, int left, int right) {
            int const count = right - left;
            // Per row, the upper row's places and the lower one's.
            PiecePlaces pieces[2][2];
            twirlPlaces.mirroredPlaces(top, left, right, pieces[0][0], pieces[0][1]);
            for (int y = top; y < bottom; ++y) {
                PiecePlaces const(&current)[2] = pieces[(y - top) % 2];
                if (y + 1 < bottom) {
                    PiecePlaces(&next)[2] = pieces[(y + 1 - top) % 2];
                    twirlPlaces.mirroredPlaces(y + 1, left, right, next[0], next[1]);
                    prefetchRows(frames.in, next[0].xs, next[0].ys, count, 1);
                    prefetchRows(frames.in, next[1].xs, next[1].ys, count, 0);
                }
                sampleGeometryRow(frames.in, current[0].xs, current[0].ys, count, frames.out.row(y) + left * kBytesPerPixel);
                sampleGeometryRow(frames.in, current[1].xs, current[1].ys, count, frames.out.row(last - y) + left * kBytesPerPixel);
            }
        });
    }

#endif

} // namespace

void drawAffine(PictureFrames const& frames, RowRange rows, AffineMap const& map)
{
    std::int32_t const stepX = toFixed(map.a);
    std::int32_t const stepY = toFixed(map.d);
#if defined(__x86_64__)
    bool const fourAtATime = includesAvx2(fastestVectorCode()) && fitsFourPlaces(frames.in);
#endif
    std::int32_t xs[kGeometryPiece];
    std::int32_t ys[kGeometryPiece];
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        std::int32_t fx = toFixed(map.b * y + map.c);
        std::int32_t fy = toFixed(map.e * y + map.f);
        for (int left = 0; left < frames.out.width; left += kGeometryPiece) {
            int const count = std::min(kGeometryPiece, frames.out.width - left);
            for (int index = 0; index < count; ++index, fx += stepX, fy += stepY) {
                xs[index] = fx;
                ys[index] = fy;
            }
#if defined(__x86_64__)
            if (fourAtATime) {
                sampleGeometryRowAvx2(frames.in, xs, ys, count, out + left * kBytesPerPixel);
                continue;
            }
#endif
            sampleGeometryRow(frames.in, xs, ys, count, out + left * kBytesPerPixel);
        }
    }
}

void drawTwirl(PictureFrames const& frames, RowRange rows, double turns, double twirl)
{
    drawTwirlWith(fastestVectorCode(), frames, rows, turns, twirl);
}

void drawTwirlWith(VectorCode code, PictureFrames const& frames, RowRange rows, double turns, double twirl)
{
    TwirlPlaces const twirlPlaces(frames.in, turns, twirl);
#if defined(__x86_64__)
    if (includesAvx2(code) && vectorCodeRuns(code) && fitsFourPlaces(frames.in)) {
        forGeometryTiles(frames, rows, [&](int top, int bottom, int left, int right) {
            // Each row's places are worked out while the row above is drawn, so that the rows
            // they read are on their way to the cache.
            PiecePlaces pieces[2];
            twirlPlaces.placesAvx2(top, left, right, pieces[0].xs, pieces[0].ys);
            for (int y = top; y < bottom; ++y) {
                PiecePlaces const& current = pieces[(y - top) % 2];
                if (y + 1 < bottom) {
                    PiecePlaces& next = pieces[(y + 1 - top) % 2];
                    twirlPlaces.placesAvx2(y + 1, left, right, next.xs, next.ys);
                    prefetchRows(frames.in, next.xs, next.ys, right - left, 1);
                }
                sampleGeometryRowAvx2(frames.in, current.xs, current.ys, right - left,
                                      frames.out.row(y) + left * kBytesPerPixel);
            }
        });
        return;
    }
#endif
    bool const plain = code == VectorCode::Plain;
#if defined(__SSE2__)
    // Rows as far below the centre as others lie above it are drawn with them.
    int const height = frames.in.height;
    int const pairedBegin = std::max(rows.begin, height - rows.end);
    int const pairedEnd = std::min({rows.end, height - rows.begin, height / 2});
    if (!plain && pairedBegin < pairedEnd) {
        drawTwirlRowPairs(twirlPlaces, frames, RowRange{pairedBegin, pairedEnd});
        for (RowRange const rest : {RowRange{rows.begin, pairedBegin}, RowRange{pairedEnd, height - pairedEnd},
                                    RowRange{height - pairedBegin, rows.end}})
            drawTwirlRows(twirlPlaces, frames, rest, false);
        return;
    }
#endif
    drawTwirlRows(twirlPlaces, frames, rows, plain);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
