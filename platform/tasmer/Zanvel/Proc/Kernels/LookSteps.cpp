#include "Zanvel/Proc/Kernels/LookSteps.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/StepLinesAvx2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdlib>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// floor(scaled / twiceSpan) for a positive twiceSpan and either sign of scaled.
std::int64_t floorDivided(std::int64_t scaled, std::int64_t twiceSpan)
{
    return scaled >= 0 ? scaled / twiceSpan : -((-scaled + twiceSpan - 1) / twiceSpan);
}

// The value `k` pixels of `span` from `start` on a line that rises by twiceRise / 2 over the span.
std::int32_t onLine(std::int32_t start, std::int64_t twiceRise, int k, int span)
{
    return static_cast<std::int32_t>(start + floorDivided(twiceRise * k + span, 2 * span));
}

// One stretch between two steps, `span` pixels from `first` on, each value on the line.
void fillStretch(std::int32_t start, std::int32_t end, int span, std::int32_t* values)
{
    std::int64_t const twiceRise = 2 * (static_cast<std::int64_t>(end) - start);
    for (int k = 0; k < span; ++k)
        values[k] = onLine(start, twiceRise, k, span);
}

// The stretch from look step `step` to the next.
void fillStretchOf(std::int32_t const* steps, int step, int width, std::int32_t* values)
{
    int const first = step * kLookStep;
    fillStretch(steps[step], steps[step + 1], lookStepColumn(step + 1, width) - first, values + first);
}

void fillPlain(std::int32_t const* steps, int width, std::int32_t* values)
{
    int const count = lookStepCount(width);
    for (int step = 0; step + 1 < count; ++step)
        fillStretchOf(steps, step, width, values);
    values[width - 1] = steps[count - 1];
}

bool fitsWords(std::int64_t twiceRise)
{
    return std::llabs(twiceRise) <= 2 * kLargestWordRise;
}

// How the values at the look steps of a row rise from step to step.
enum class StepRise {
    None,   // not at all: the row holds one value
    Column, // by the columns between, in fixed point: the row runs one pixel a pixel
    Other,
};

// Whether the steps from `first` to `end` leave the row flat, or running a pixel a pixel, as far
// as it was before them.
void foldStepRises(std::int32_t const* steps, int first, int end, int width, bool& flat, bool& columns)
{
    for (int step = first; step < end && (flat || columns); ++step) {
        std::int64_t const rise = static_cast<std::int64_t>(steps[step + 1]) - steps[step];
        int const span = lookStepColumn(step + 1, width) - step * kLookStep;
        flat = flat && rise == 0;
        columns = columns && rise == static_cast<std::int64_t>(span) * kFixedOne;
    }
}

#if defined(__x86_64__)
// ...eight whole steps at a time, as far as they reach (the steps before `wholeSteps` reach the
// next a whole step on); returns the step it got to.
__attribute__((target("avx2"))) int foldWholeStepRisesAvx2(std::int32_t const* steps, int wholeSteps, bool& flat,
                                                           bool& columns)
{
    __m256i const column = _mm256_set1_epi32(kLookStep * kFixedOne);
    __m256i const ones = _mm256_set1_epi32(-1);
    int step = 0;
    for (; step + kLookStep <= wholeSteps && (flat || columns); step += kLookStep) {
        __m256i const starts = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(steps + step));
        __m256i const ends = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(steps + step + 1));
        __m256i const rises = _mm256_sub_epi32(ends, starts);
        // A rise wrapped in 32 bits can match a column's only by its wrapped value.
        __m256i const notColumns = _mm256_or_si256(wrappedRisesAvx2(starts, ends, rises),
                                                   _mm256_xor_si256(_mm256_cmpeq_epi32(rises, column), ones));
        flat = flat && _mm256_testz_si256(rises, rises);
        columns = columns && _mm256_testz_si256(notColumns, notColumns);
    }
    return step;
}
#endif

StepRise stepRiseOf(VectorCode code, std::int32_t const* steps, int width)
{
    bool flat = true;
    bool columns = true;
    int step = 0;
#if defined(__x86_64__)
    if (includesAvx2(code))
        step = foldWholeStepRisesAvx2(steps, (width - 1) / kLookStep, flat, columns);
#else
    (void)code;
#endif
    // Most rows are neither, which their first steps tell.
    foldStepRises(steps, step, lookStepCount(width) - 1, width, flat, columns);
    return flat ? StepRise::None : columns ? StepRise::Column : StepRise::Other;
}

// Whether the stretch from `step` on is a whole step that 32-bit sums hold, and its twice rise.
bool wordStep(std::int32_t const* steps, int step, int width, std::int32_t& twiceRise)
{
    std::int64_t const rise = 2 * (static_cast<std::int64_t>(steps[step + 1]) - steps[step]);
    twiceRise = static_cast<std::int32_t>(rise);
    return lookStepColumn(step + 1, width) - step * kLookStep == kLookStep && fitsWords(rise);
}

// The whole steps four values at a time, the others and the last value as fillPlain.
#if defined(__SSE2__)
void fillStepSse2(std::int32_t const* steps, int step, int width, std::int32_t* values)
{
    std::int32_t twiceRise = 0;
    if (!wordStep(steps, step, width, twiceRise)) {
        fillStretchOf(steps, step, width, values);
        return;
    }
    std::int32_t* const target = values + step * kLookStep;
    __m128i const sums =
        _mm_add_epi32(_mm_set_epi32(3 * twiceRise, 2 * twiceRise, twiceRise, 0), _mm_set1_epi32(kLookStep));
    __m128i const base = _mm_set1_epi32(steps[step]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_add_epi32(base, _mm_srai_epi32(sums, kStepShift)));
    __m128i const later = _mm_add_epi32(sums, _mm_set1_epi32(4 * twiceRise));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4), _mm_add_epi32(base, _mm_srai_epi32(later, kStepShift)));
}

// Whether any of four rises from `starts` to `ends` wrapped in 32 bits or does not fit words,
// as risesOutsideWords tells of eight.
bool anyRiseOutsideWordsSse2(__m128i starts, __m128i ends, __m128i rises)
{
    __m128i const wrapped =
        _mm_srai_epi32(_mm_and_si128(_mm_xor_si128(ends, starts), _mm_xor_si128(ends, rises)), 31);
    __m128i const tooHigh = _mm_cmpgt_epi32(rises, _mm_set1_epi32(kLargestWordRise));
    __m128i const tooLow = _mm_cmpgt_epi32(_mm_set1_epi32(-kLargestWordRise), rises);
    return _mm_movemask_epi8(_mm_or_si128(wrapped, _mm_or_si128(tooHigh, tooLow))) != 0;
}

// Four registers, a lane each of four steps, turned into four registers of a step each.
void transposeSse2(__m128i (&rows)[4])
{
    __m128i const low01 = _mm_unpacklo_epi32(rows[0], rows[1]);
    __m128i const low23 = _mm_unpacklo_epi32(rows[2], rows[3]);
    __m128i const high01 = _mm_unpackhi_epi32(rows[0], rows[1]);
    __m128i const high23 = _mm_unpackhi_epi32(rows[2], rows[3]);
    rows[0] = _mm_unpacklo_epi64(low01, low23);
    rows[1] = _mm_unpackhi_epi64(low01, low23);
    rows[2] = _mm_unpacklo_epi64(high01, high23);
    rows[3] = _mm_unpackhi_epi64(high01, high23);
}

// Step `kStep` of four: its start, from its lane of `starts`, raised by its sums shifted down.
template <int kStep>
void storeStepSse2(__m128i starts, __m128i firstSums, __m128i laterSums, std::int32_t* target)
{
    __m128i const start = _mm_shuffle_epi32(starts, kStep * 0x55);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_add_epi32(start, _mm_srai_epi32(firstSums, kStepShift)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4),
                     _mm_add_epi32(start, _mm_srai_epi32(laterSums, kStepShift)));
}

// The four whole steps from `step` on, as fillEightStepsAvx2 fills eight: the sums of every k
// reckoned for the four steps at once, a step a lane, and turned into a step a register; false,
// with nothing written, unless every rise fits.
bool fillFourStepsSse2(std::int32_t const* steps, int step, std::int32_t* values)
{
    __m128i const starts = _mm_loadu_si128(reinterpret_cast<__m128i const*>(steps + step));
    __m128i const ends = _mm_loadu_si128(reinterpret_cast<__m128i const*>(steps + step + 1));
    __m128i const rises = _mm_sub_epi32(ends, starts);
    if (anyRiseOutsideWordsSse2(starts, ends, rises))
        return false;
    __m128i const twiceRises = _mm_add_epi32(rises, rises);
    __m128i const fourRises = _mm_slli_epi32(twiceRises, 2);
    // first[k]: twice the rises times k plus the half; later[k] the same for k + 4.
    __m128i first[4];
    __m128i later[4];
    first[0] = _mm_set1_epi32(kLookStep);
    for (int k = 1; k < 4; ++k)
        first[k] = _mm_add_epi32(first[k - 1], twiceRises);
    for (int k = 0; k < 4; ++k)
        later[k] = _mm_add_epi32(first[k], fourRises);
    transposeSse2(first);
    transposeSse2(later);
    std::int32_t* const target = values + step * kLookStep;
    storeStepSse2<0>(starts, first[0], later[0], target);
    storeStepSse2<1>(starts, first[1], later[1], target + kLookStep);
    storeStepSse2<2>(starts, first[2], later[2], target + 2 * kLookStep);
    storeStepSse2<3>(starts, first[3], later[3], target + 3 * kLookStep);
    return true;
}

void fillStepsSse2(std::int32_t const* steps, int width, std::int32_t* values)
{
    int const count = lookStepCount(width);
    // The steps before this one reach the next a whole step on.
    int const wholeSteps = (width - 1) / kLookStep;
    int step = 0;
    for (; step + 4 <= wholeSteps; step += 4) {
        if (fillFourStepsSse2(steps, step, values))
            continue;
        for (int single = step; single < step + 4; ++single)
            fillStepSse2(steps, single, width, values);
    }
    for (; step + 1 < count; ++step)
        fillStepSse2(steps, step, width, values);
    values[width - 1] = steps[count - 1];
}
#endif

// ...and eight at a time: eight whole steps with one load where all their rises fit words,
// each of the others on its own.
#if defined(__x86_64__)
__attribute__((target("avx2"))) void fillStepAvx2(std::int32_t const* steps, int step, int width,
                                                  std::int32_t* values)
{
    std::int32_t twiceRise = 0;
    if (!wordStep(steps, step, width, twiceRise)) {
        fillStretchOf(steps, step, width, values);
        return;
    }
    __m256i const ks = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i const sums = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(twiceRise), ks),
                                          _mm256_set1_epi32(kLookStep));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + step * kLookStep),
                        _mm256_add_epi32(_mm256_set1_epi32(steps[step]), _mm256_srai_epi32(sums, kStepShift)));
}

// The eight whole steps from `step` on; false, with nothing written, unless every rise fits.
__attribute__((target("avx2"))) bool fillEightStepsAvx2(std::int32_t const* steps, int step, std::int32_t* values)
{
    EightStepLines const lines = eightStepLinesAvx2(steps + step);
    if (!lines.fit)
        return false;
    for (int k = 0; k < kLookStep; ++k)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + (step + k) * kLookStep), stepLineAvx2(lines, k));
    return true;
}

// The eight whole steps from `step` on, at once where every rise fits, else each on its own.
__attribute__((target("avx2"))) void fillWholeStepsAvx2(std::int32_t const* steps, int step, int width,
                                                        std::int32_t* values)
{
    if (fillEightStepsAvx2(steps, step, values))
        return;
    for (int single = step; single < step + kLookStep; ++single)
        fillStepAvx2(steps, single, width, values);
}

// The steps from `step` on to the row's end, and its last value.
__attribute__((target("avx2"))) void fillStepsAvx2From(std::int32_t const* steps, int step, int width,
                                                       std::int32_t* values)
{
    int const count = lookStepCount(width);
    // The steps before this one reach the next a whole step on.
    int const wholeSteps = (width - 1) / kLookStep;
    for (; step + kLookStep <= wholeSteps; step += kLookStep)
        fillWholeStepsAvx2(steps, step, width, values);
    for (; step + 1 < count; ++step)
        fillStepAvx2(steps, step, width, values);
    values[width - 1] = steps[count - 1];
}

// ...and sixteen at a time, two steps a register: sixteen whole steps with one load where all
// their rises fit words, else eight at a time.
__attribute__((target("avx512f,avx512bw"))) bool fillSixteenStepsAvx512(std::int32_t const* steps, int step,
                                                                        std::int32_t* values)
{
    __m512i const starts = _mm512_loadu_si512(steps + step);
    __m512i const ends = _mm512_loadu_si512(steps + step + 1);
    __m512i const rises = _mm512_sub_epi32(ends, starts);
    __m512i const zero = _mm512_setzero_si512();
    // As risesOutsideWords: a rise wrapped in 32 bits, or one beyond the words' range.
    __mmask16 const wrapped = _mm512_cmplt_epi32_mask(
        _mm512_and_si512(_mm512_xor_si512(ends, starts), _mm512_xor_si512(ends, rises)), zero);
    __mmask16 const tooHigh = _mm512_cmpgt_epi32_mask(rises, _mm512_set1_epi32(kLargestWordRise));
    __mmask16 const tooLow = _mm512_cmpgt_epi32_mask(_mm512_set1_epi32(-kLargestWordRise), rises);
    if ((wrapped | tooHigh | tooLow) != 0)
        return false;
    __m512i const twiceRises = _mm512_add_epi32(rises, rises);
    __m512i const ks = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    __m512i const half = _mm512_set1_epi32(kLookStep);
    // The register of steps 2p and 2p + 1 takes each of their values in eight lanes.
    __m512i which = _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    __m512i const nextPair = _mm512_set1_epi32(2);
    for (int pair = 0; pair < kLookStep; ++pair, which = _mm512_add_epi32(which, nextPair)) {
        __m512i const twiceRise = _mm512_permutexvar_epi32(which, twiceRises);
        __m512i const start = _mm512_permutexvar_epi32(which, starts);
        __m512i const sums = _mm512_add_epi32(_mm512_mullo_epi32(twiceRise, ks), half);
        _mm512_storeu_si512(values + (step + 2 * pair) * kLookStep,
                            _mm512_add_epi32(start, _mm512_srai_epi32(sums, kStepShift)));
    }
    return true;
}

__attribute__((target("avx512f,avx512bw"))) void fillStepsAvx512(std::int32_t const* steps, int width,
                                                                 std::int32_t* values)
{
    int const wholeSteps = (width - 1) / kLookStep;
    int step = 0;
    for (; step + 2 * kLookStep <= wholeSteps; step += 2 * kLookStep) {
        if (fillSixteenStepsAvx512(steps, step, values))
            continue;
        fillWholeStepsAvx2(steps, step, width, values);
        fillWholeStepsAvx2(steps, step + kLookStep, width, values);
    }
    fillStepsAvx2From(steps, step, width, values);
}
#endif

// A row of one value, or of one that runs a pixel a pixel, is what the line gives for it,
// filled at once; the others step by step with `code`.
void fillVector(VectorCode code, std::int32_t const* steps, int width, std::int32_t* values)
{
    switch (stepRiseOf(code, steps, width)) {
    case StepRise::None:
        std::fill(values, values + width, steps[0]);
        return;
    case StepRise::Column: {
        auto const first = static_cast<std::uint32_t>(steps[0]);
        for (int x = 0; x < width; ++x)
            values[x] = static_cast<std::int32_t>(first + (static_cast<std::uint32_t>(x) << kFixedShift));
        return;
    }
    case StepRise::Other:
        break;
    }
#if defined(__x86_64__)
    if (code == VectorCode::Avx512) {
        fillStepsAvx512(steps, width, values);
        return;
    }
    if (includesAvx2(code)) {
        fillStepsAvx2From(steps, 0, width, values);
        return;
    }
#endif
#if defined(__SSE2__)
    fillStepsSse2(steps, width, values);
#else
    (void)code;
    fillPlain(steps, width, values);
#endif
}

// The value `k` rows of a whole step below `upper` on the line to `lower`.
std::int32_t stepDown(std::int32_t upper, std::int32_t lower, int k)
{
    std::int64_t const twiceRise = 2 * (static_cast<std::int64_t>(lower) - upper);
    return static_cast<std::int32_t>(upper + ((twiceRise * k + kLookStep) >> kStepShift));
}

// stepDown eight values at a time, as far as whole groups of eight reach; a group with a rise
// that does not fit words is left to stepDown. Returns the index it got to.
#if defined(__x86_64__)
__attribute__((target("avx2"))) int stepsDownAvx2(std::int32_t const* upper, std::int32_t const* lower, int count,
                                                  int k, std::int32_t* out)
{
    __m256i const ks = _mm256_set1_epi32(k);
    __m256i const half = _mm256_set1_epi32(kLookStep);
    int index = 0;
    for (; index + 8 <= count; index += 8) {
        __m256i const starts = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(upper + index));
        __m256i const ends = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(lower + index));
        __m256i const rises = _mm256_sub_epi32(ends, starts);
        __m256i const outside = risesOutsideWords(starts, ends, rises);
        if (!_mm256_testz_si256(outside, outside)) {
            for (int single = index; single < index + 8; ++single)
                out[single] = stepDown(upper[single], lower[single], k);
            continue;
        }
        __m256i const sums = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(rises, rises), ks), half);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + index),
                            _mm256_add_epi32(starts, _mm256_srai_epi32(sums, kStepShift)));
    }
    return index;
}
#endif

#if defined(__SSE2__)
// stepDown four values at a time, as stepsDownAvx2 eight; `k` below kLookStep, so that twice a
// rise times k is the sum of twice the rise shifted by each bit of k.
int stepsDownSse2(std::int32_t const* upper, std::int32_t const* lower, int count, int k, std::int32_t* out)
{
    static_assert(kLookStep == 8, "k has three bits");
    __m128i const bits[3] = {_mm_set1_epi32(-(k & 1)), _mm_set1_epi32(-((k >> 1) & 1)), _mm_set1_epi32(-((k >> 2) & 1))};
    __m128i const half = _mm_set1_epi32(kLookStep);
    int index = 0;
    for (; index + 4 <= count; index += 4) {
        __m128i const starts = _mm_loadu_si128(reinterpret_cast<__m128i const*>(upper + index));
        __m128i const ends = _mm_loadu_si128(reinterpret_cast<__m128i const*>(lower + index));
        __m128i const rises = _mm_sub_epi32(ends, starts);
        if (anyRiseOutsideWordsSse2(starts, ends, rises)) {
            for (int single = index; single < index + 4; ++single)
                out[single] = stepDown(upper[single], lower[single], k);
            continue;
        }
        __m128i const twiceRises = _mm_add_epi32(rises, rises);
        __m128i sums = half;
        for (int bit = 0; bit < 3; ++bit)
            sums = _mm_add_epi32(sums, _mm_and_si128(_mm_slli_epi32(twiceRises, bit), bits[bit]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + index), _mm_add_epi32(starts, _mm_srai_epi32(sums, kStepShift)));
    }
    return index;
}
#endif

} // namespace

void fillBetweenSteps(std::int32_t const* steps, int width, std::int32_t* values)
{
    fillBetweenStepsWith(fastestVectorCode(), steps, width, values);
}

void fillBetweenStepsWith(VectorCode code, std::int32_t const* steps, int width, std::int32_t* values)
{
    if (width <= 0)
        return;
    if (code == VectorCode::Plain || !vectorCodeRuns(code))
        fillPlain(steps, width, values);
    else
        fillVector(code, steps, width, values);
}

void stepsBetweenRows(std::int32_t const* upper, std::int32_t const* lower, int count, int k, int span,
                      std::int32_t* out)
{
    stepsBetweenRowsWith(fastestVectorCode(), upper, lower, count, k, span, out);
}

void stepsBetweenRowsWith(VectorCode code, std::int32_t const* upper, std::int32_t const* lower, int count, int k,
                          int span, std::int32_t* out)
{
    if (span != kLookStep) {
        for (int index = 0; index < count; ++index)
            out[index] = onLine(upper[index], 2 * (static_cast<std::int64_t>(lower[index]) - upper[index]), k, span);
        return;
    }
    int index = 0;
#if defined(__x86_64__)
    if (includesAvx2(code) && vectorCodeRuns(code))
        index = stepsDownAvx2(upper, lower, count, k, out);
#endif
#if defined(__SSE2__)
    if (code != VectorCode::Plain && k >= 0 && k < kLookStep)
        index += stepsDownSse2(upper + index, lower + index, count - index, k, out + index);
#endif
    (void)code;
    for (; index < count; ++index)
        out[index] = stepDown(upper[index], lower[index], k);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
