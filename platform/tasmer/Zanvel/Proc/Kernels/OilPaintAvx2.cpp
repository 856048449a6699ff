#include "Zanvel/Proc/Kernels/OilPaintBoxes.h"

#include "Zanvel/Proc/Kernels/FrameView.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstddef>

namespace Zanvel {
namespace Proc {
namespace Kernels {

#if defined(__x86_64__)

namespace {

    int constexpr kSums = 4;

    // The mask of the four candidates from x on where b varies less than a, over doubles, and
    // the same over the colours' 32-bit lanes.
    __attribute__((target("avx2"))) inline __m256d lessMaskAvx2(PaintCandidates const& a, PaintCandidates const& b, int x,
                                                                 __m128i& colourMask)
    {
        __m256d const less = _mm256_cmp_pd(_mm256_loadu_pd(b.spreads + x), _mm256_loadu_pd(a.spreads + x), _CMP_LT_OQ);
        colourMask = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(less), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
        return less;
    }

    __attribute__((target("avx2"))) inline __m128i lesserColoursAvx2(PaintCandidates const& a, PaintCandidates const& b, int x,
                                                                      __m128i mask)
    {
        return _mm_blendv_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(a.colours + x)),
                               _mm_loadu_si128(reinterpret_cast<__m128i const*>(b.colours + x)), mask);
    }

    // Two boxes' four sums rounded to their means, the first box's in the low half.
    __attribute__((target("avx2"))) inline __m256i boxMeansAvx2(PaintBoxTables const& tables, __m256i sums, int box)
    {
        std::size_t const at = static_cast<std::size_t>(box) * kSums;
        return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(sums), _mm256_loadu_ps(tables.meanOffsets + at)),
                                                 _mm256_loadu_ps(tables.meanInverses + at)));
    }

    // The sums along the row before padded columns `index` and index + 1.
    __attribute__((target("avx2"))) inline __m256i twoColumnsAvx2(PaintBoxTables const& tables, int index)
    {
        return _mm256_loadu_si256(reinterpret_cast<__m256i const*>(tables.alongRow + static_cast<std::size_t>(index) * kSums));
    }

} // namespace

__attribute__((target("avx2"))) int makePaintBoxesAvx2(PaintBoxTables const& tables, int box, int boxes, double* spreads,
                                                       std::uint32_t* colours)
{
    for (; box + 4 <= boxes; box += 4) {
        // Boxes box and box + 1 in the halves of `front`, box + 2 and box + 3 in those of `back`.
        __m256i const front = _mm256_sub_epi32(twoColumnsAvx2(tables, box + tables.reach), twoColumnsAvx2(tables, box));
        __m256i const back = _mm256_sub_epi32(twoColumnsAvx2(tables, box + tables.reach + 2), twoColumnsAvx2(tables, box + 2));
        __m128i const squareSums = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<__m128i const*>(tables.squaresAlongRow + box + tables.reach)),
                                                 _mm_loadu_si128(reinterpret_cast<__m128i const*>(tables.squaresAlongRow + box)));
        // Per half: red, red, luma, luma of its two boxes; the lumas picked in the boxes' order.
        __m256i const reds = _mm256_unpackhi_epi32(front, back);
        __m256d const lumaSums = _mm256_cvtepi32_pd(
            _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(reds, _mm256_setr_epi32(2, 6, 3, 7, 2, 6, 3, 7))));
        __m256d const inverses = _mm256_loadu_pd(tables.inverses + box);
        __m256d const spread = _mm256_sub_pd(_mm256_mul_pd(_mm256_loadu_pd(tables.counts + box), _mm256_cvtepi32_pd(squareSums)),
                                             _mm256_mul_pd(lumaSums, lumaSums));
        _mm256_storeu_pd(spreads + box, _mm256_mul_pd(_mm256_mul_pd(spread, inverses), inverses));
        // Per half: the colours of its first box and of the box two on, twice; then in order.
        __m256i const words = _mm256_packs_epi32(boxMeansAvx2(tables, front, box), boxMeansAvx2(tables, back, box + 2));
        __m256i const bytes = _mm256_packus_epi16(words, words);
        __m128i const four = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + box), _mm_and_si128(four, _mm_set1_epi32(0x00FFFFFF)));
    }
    return box;
}

__attribute__((target("avx2"))) int lesserPaintCandidatesAvx2(PaintCandidates const& a, PaintCandidates const& b, int count,
                                                              double* spreads, std::uint32_t* colours)
{
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        __m128i colourMask;
        __m256d const less = lessMaskAvx2(a, b, x, colourMask);
        _mm256_storeu_pd(spreads + x, _mm256_blendv_pd(_mm256_loadu_pd(a.spreads + x), _mm256_loadu_pd(b.spreads + x), less));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + x), lesserColoursAvx2(a, b, x, colourMask));
    }
    return x;
}

__attribute__((target("avx2"))) int paintRowAvx2(PaintCandidates const& above, PaintCandidates const& below, int count,
                                                 std::uint8_t const* in, std::uint8_t* out)
{
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        __m128i colourMask;
        lessMaskAvx2(above, below, x, colourMask);
        __m128i const alpha = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<__m128i const*>(in + x * kBytesPerPixel)),
                                            _mm_set1_epi32(static_cast<int>(0xFF000000u)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * kBytesPerPixel), _mm_or_si128(alpha, lesserColoursAvx2(above, below, x, colourMask)));
    }
    return x;
}

#else

int makePaintBoxesAvx2(PaintBoxTables const&, int box, int, double*, std::uint32_t*)
{
    return box;
}

int lesserPaintCandidatesAvx2(PaintCandidates const&, PaintCandidates const&, int, double*, std::uint32_t*)
{
    return 0;
}

int paintRowAvx2(PaintCandidates const&, PaintCandidates const&, int, std::uint8_t const*, std::uint8_t*)
{
    return 0;
}

#endif

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
