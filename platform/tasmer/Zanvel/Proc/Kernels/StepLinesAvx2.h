#pragma once

#include "Zanvel/Proc/Kernels/LookSteps.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The lines between look steps as 32-bit sums: a whole step's values are its start raised by
// floor((2 rise k + kLookStep) / (2 kLookStep)), as fillBetweenSteps rounds them, where twice its
// rise times any k below kLookStep stays far below 2^31; and those of eight pixels at once with
// AVX2.
namespace Zanvel {
namespace Proc {
namespace Kernels {

static_assert((kLookStep & (kLookStep - 1)) == 0, "the look step is a power of two");

// The division by 2 kLookStep as a shift, which rounds down as the lines do.
int constexpr kStepShift = __builtin_ctz(kLookStep) + 1;

// The largest rise that 32-bit sums hold.
std::int32_t constexpr kLargestWordRise = (1 << 26) - 1;

#if defined(__x86_64__)
static_assert(kLookStep == 8, "a step of values fills one AVX2 register, and eight steps' ends fill one");

// A lane of ones for each of eight rises from `starts` to `ends` that wrapped in 32 bits: where
// the ends' signs differ and the rise's sign is not the end's.
__attribute__((target("avx2"))) inline __m256i wrappedRisesAvx2(__m256i starts, __m256i ends, __m256i rises)
{
    return _mm256_srai_epi32(_mm256_and_si256(_mm256_xor_si256(ends, starts), _mm256_xor_si256(ends, rises)), 31);
}

// Whether each of eight rises from `starts` to `ends` fits words (a lane of ones where not).
__attribute__((target("avx2"))) inline __m256i risesOutsideWords(__m256i starts, __m256i ends, __m256i rises)
{
    __m256i const tooHigh = _mm256_cmpgt_epi32(rises, _mm256_set1_epi32(kLargestWordRise));
    __m256i const tooLow = _mm256_cmpgt_epi32(_mm256_set1_epi32(-kLargestWordRise), rises);
    return _mm256_or_si256(wrappedRisesAvx2(starts, ends, rises), _mm256_or_si256(tooHigh, tooLow));
}

// Eight whole steps from one on: their starts and twice their rises, and whether every rise
// fits words.
struct EightStepLines
{
    __m256i starts;
    __m256i twiceRises;
    bool fit;
};

__attribute__((target("avx2"))) inline EightStepLines eightStepLinesAvx2(std::int32_t const* steps)
{
    __m256i const starts = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(steps));
    __m256i const ends = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(steps + 1));
    __m256i const rises = _mm256_sub_epi32(ends, starts);
    __m256i const outside = risesOutsideWords(starts, ends, rises);
    return {starts, _mm256_add_epi32(rises, rises), _mm256_testz_si256(outside, outside) != 0};
}

// The values of the kLookStep pixels of step `k` (0 .. 7) of eight that fit words.
__attribute__((target("avx2"))) inline __m256i stepLineAvx2(EightStepLines const& lines, int k)
{
    __m256i const which = _mm256_set1_epi32(k);
    __m256i const ks = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i const twiceRise = _mm256_permutevar8x32_epi32(lines.twiceRises, which);
    __m256i const sums = _mm256_add_epi32(_mm256_mullo_epi32(twiceRise, ks), _mm256_set1_epi32(kLookStep));
    return _mm256_add_epi32(_mm256_permutevar8x32_epi32(lines.starts, which), _mm256_srai_epi32(sums, kStepShift));
}
#endif

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
