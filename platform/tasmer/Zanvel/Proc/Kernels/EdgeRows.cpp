#include "Zanvel/Proc/Kernels/EffectRegion.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The edge detectors one row at a time: the lumas of the rows above, at and below, the strength of
// each pixel's edge, then the picture mixed towards it. The vector loops take the inside of a row,
// eight pixels at a time; the first and last pixels, whose neighbours are held to the edge, are
// worked out alone.
namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    struct EdgeRow
    {
        std::int32_t const* above;
        std::int32_t const* middle;
        std::int32_t const* below;
        int width;
        int gain;
    };

    [[gnu::always_inline]] inline int lumaOfWord(std::uint32_t pixel)
    {
        return (29 * static_cast<int>(pixel & 0xff) + 150 * static_cast<int>((pixel >> 8) & 0xff)
                + 77 * static_cast<int>((pixel >> 16) & 0xff))
            >> 8;
    }

    [[gnu::always_inline]] inline void lumasOf(std::uint8_t const* __restrict line, int width,
                                               std::int32_t* __restrict into)
    {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, line + x * kBytesPerPixel, sizeof pixel);
            into[x] = lumaOfWord(pixel);
        }
    }

    [[gnu::always_inline]] inline int strengthAt(EdgeRow const& row, bool laplace, int left, int x, int right)
    {
        if (laplace)
            return std::abs(4 * row.middle[x] - row.middle[left] - row.middle[right] - row.above[x] - row.below[x]);
        int const gx = row.above[right] + 2 * row.middle[right] + row.below[right] - row.above[left]
            - 2 * row.middle[left] - row.below[left];
        int const gy = row.below[left] + 2 * row.below[x] + row.below[right] - row.above[left] - 2 * row.above[x]
            - row.above[right];
        return std::abs(gx) + std::abs(gy);
    }

    [[gnu::always_inline]] inline std::uint32_t edgePixel(EdgeRow const& row, bool laplace, int left, int x,
                                                          int right, std::uint32_t alpha)
    {
        auto const edge = static_cast<std::uint32_t>(std::min((strengthAt(row, laplace, left, x, right) * row.gain) >> 9, 255));
        return edge * 0x010101u | alpha;
    }

    // into = the edge as grey with the alpha of `in`: mixing with it keeps the alpha. The inside
    // of the row is worked out from `from` on, the vector loops having drawn what lies before.
    template <bool laplace>
    [[gnu::always_inline]] inline void edgesOf(EdgeRow const& row, std::uint8_t const* __restrict in,
                                               std::uint32_t* __restrict into, int from = 1)
    {
        int const last = row.width - 1;
        auto const alphaAt = [in](int x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, in + x * kBytesPerPixel, sizeof pixel);
            return pixel & 0xff000000u;
        };
        into[0] = edgePixel(row, laplace, 0, 0, std::min(1, last), alphaAt(0));
        for (int x = from; x < last; ++x)
            into[x] = edgePixel(row, laplace, x - 1, x, x + 1, alphaAt(x));
        if (last > 0)
            into[last] = edgePixel(row, laplace, last - 1, last, last, alphaAt(last));
    }

    [[gnu::always_inline]] inline void edgeRowOf(EdgeRow const& row, bool laplace, std::uint8_t const* in,
                                                 std::uint32_t* into)
    {
        if (laplace)
            edgesOf<true>(row, in, into);
        else
            edgesOf<false>(row, in, into);
    }

    void lumasPlain(std::uint8_t const* line, int width, std::int32_t* into) { lumasOf(line, width, into); }

    void edgeRowPlain(EdgeRow const& row, bool laplace, std::uint8_t const* in, std::uint32_t* into)
    {
        edgeRowOf(row, laplace, in, into);
    }


#if defined(__SSE2__)
    // lumasOf four pixels at a time: each pixel's weighted channels summed in two 32-bit lanes by
    // one multiply, and the two lanes of the four pixels added.
    void lumasSse2(std::uint8_t const* line, int width, std::int32_t* into)
    {
        __m128i const zero = _mm_setzero_si128();
        __m128i const weights = _mm_set_epi16(0, 77, 150, 29, 0, 77, 150, 29);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(line + x * kBytesPerPixel));
            __m128 const low = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), weights));
            __m128 const high = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), weights));
            __m128i const sums = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))),
                                               _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(into + x), _mm_srli_epi32(sums, 8));
        }
        lumasOf(line + x * kBytesPerPixel, width - x, into + x);
    }

    // Eight lumas of a row from `x` on, in 16-bit lanes.
    [[gnu::always_inline]] inline __m128i eightLumasSse2(std::int32_t const* row, int x)
    {
        return _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<__m128i const*>(row + x)),
                               _mm_loadu_si128(reinterpret_cast<__m128i const*>(row + x + 4)));
    }

    [[gnu::always_inline]] inline __m128i absoluteSse2(__m128i value)
    {
        return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
    }

    // strengthAt for the eight pixels from `x` on, all inside the row, in 16-bit lanes: Sobel's
    // sums reach 8 x 255 and the Laplacian 4 x 255, so that no lane overflows.
    template <bool kLaplace>
    [[gnu::always_inline]] inline __m128i eightStrengthsSse2(EdgeRow const& row, int x)
    {
        __m128i const middle = eightLumasSse2(row.middle, x);
        __m128i const left = eightLumasSse2(row.middle, x - 1);
        __m128i const right = eightLumasSse2(row.middle, x + 1);
        __m128i const above = eightLumasSse2(row.above, x);
        __m128i const below = eightLumasSse2(row.below, x);
        if (kLaplace) {
            __m128i const around = _mm_add_epi16(_mm_add_epi16(left, right), _mm_add_epi16(above, below));
            return absoluteSse2(_mm_sub_epi16(_mm_slli_epi16(middle, 2), around));
        }
        __m128i const aboveLeft = eightLumasSse2(row.above, x - 1);
        __m128i const aboveRight = eightLumasSse2(row.above, x + 1);
        __m128i const belowLeft = eightLumasSse2(row.below, x - 1);
        __m128i const belowRight = eightLumasSse2(row.below, x + 1);
        __m128i const gx = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(aboveRight, belowRight), _mm_slli_epi16(right, 1)),
                                         _mm_add_epi16(_mm_add_epi16(aboveLeft, belowLeft), _mm_slli_epi16(left, 1)));
        __m128i const gy = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(belowLeft, belowRight), _mm_slli_epi16(below, 1)),
                                         _mm_add_epi16(_mm_add_epi16(aboveLeft, aboveRight), _mm_slli_epi16(above, 1)));
        return _mm_add_epi16(absoluteSse2(gx), absoluteSse2(gy));
    }

    // Four edges of 16-bit lanes (0 .. 255) as grey pixels with the alpha of `in`.
    [[gnu::always_inline]] inline void storeGreysSse2(__m128i edges, std::uint8_t const* in, std::uint32_t* into)
    {
        __m128i const grey = _mm_or_si128(edges, _mm_slli_epi32(edges, 8));
        __m128i const alpha = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<__m128i const*>(in)),
                                            _mm_set1_epi32(static_cast<int>(0xFF000000u)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into), _mm_or_si128(_mm_or_si128(grey, _mm_slli_epi32(edges, 16)), alpha));
    }

    // edgesOf eight pixels at a time inside the row: the strength's product with the gain takes up
    // to 24 bits and comes from its low and high halves.
    template <bool kLaplace>
    void edgesSse2(EdgeRow const& row, std::uint8_t const* in, std::uint32_t* into)
    {
        int const last = row.width - 1;
        __m128i const gain = _mm_set1_epi16(static_cast<short>(row.gain));
        __m128i const zero = _mm_setzero_si128();
        int x = 1;
        for (; x + 8 <= last; x += 8) {
            __m128i const strength = eightStrengthsSse2<kLaplace>(row, x);
            __m128i const low = _mm_mullo_epi16(strength, gain);
            __m128i const high = _mm_mulhi_epi16(strength, gain);
            __m128i const edges = _mm_min_epi16(_mm_packs_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(low, high), 9),
                                                                _mm_srai_epi32(_mm_unpackhi_epi16(low, high), 9)),
                                                _mm_set1_epi16(255));
            storeGreysSse2(_mm_unpacklo_epi16(edges, zero), in + x * kBytesPerPixel, into + x);
            storeGreysSse2(_mm_unpackhi_epi16(edges, zero), in + (x + 4) * kBytesPerPixel, into + x + 4);
        }
        edgesOf<kLaplace>(row, in, into, x);
    }

    void edgeRowSse2(EdgeRow const& row, bool laplace, std::uint8_t const* in, std::uint32_t* into)
    {
        // The gain's product fits the halves of 16-bit lanes only up to 2^15.
        if (row.gain > 32767)
            edgeRowOf(row, laplace, in, into);
        else if (laplace)
            edgesSse2<true>(row, in, into);
        else
            edgesSse2<false>(row, in, into);
    }
#endif

    struct EdgeCode
    {
        void (*lumas)(std::uint8_t const*, int, std::int32_t*);
        void (*edgeRow)(EdgeRow const&, bool, std::uint8_t const*, std::uint32_t*);
    };

    EdgeCode edgeCode(VectorCode code)
    {
#if defined(__SSE2__)
        // The SSE2 loops, in 16-bit lanes, are faster than the plain loops the vectoriser
        // widens to AVX2 in 32-bit ones.
        if (code != VectorCode::Plain && vectorCodeRuns(code))
            return {&lumasSse2, &edgeRowSse2};
#endif
        return {&lumasPlain, &edgeRowPlain};
    }

} // namespace

void drawEdges(PictureFrames const& frames, RowRange rows, bool laplace, double blend, double sensitivity)
{
    drawEdgesWith(fastestVectorCode(), frames, rows, laplace, blend, sensitivity);
}

void drawEdgesWith(VectorCode code, PictureFrames const& frames, RowRange rows, bool laplace, double blend,
                   double sensitivity)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    if (rows.begin >= rows.end || width <= 0)
        return;
    int const weight = weightOf(blend);
    // Sobel's sum of both gradients reaches 8 x 255, the Laplacian 4 x 255; both map 255 to a
    // quarter of their reach at sensitivity 1.
    int const gain = static_cast<int>(std::lround(sensitivity * (laplace ? 512.0 : 256.0)));
    EdgeCode const loops = edgeCode(code);
    std::vector<std::int32_t> lumas(static_cast<std::size_t>(width) * 3);
    std::vector<std::uint32_t> edges(static_cast<std::size_t>(width));
    auto const lumaRow = [&](int y, std::int32_t* into) {
        loops.lumas(frames.in.row(std::clamp(y, 0, height - 1)), width, into);
    };
    std::int32_t* above = lumas.data();
    std::int32_t* middle = above + width;
    std::int32_t* below = middle + width;
    lumaRow(rows.begin - 1, middle);
    lumaRow(rows.begin, below);
    for (int y = rows.begin; y < rows.end; ++y) {
        // The three rows roll down: only the one below is new.
        std::swap(above, middle);
        std::swap(middle, below);
        lumaRow(y + 1, below);
        std::uint8_t const* in = frames.in.row(y);
        loops.edgeRow({above, middle, below, width, gain}, laplace, in, edges.data());
        mixRowUniformFastest(in, reinterpret_cast<std::uint8_t const*>(edges.data()), frames.out.row(y), width, weight);
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
