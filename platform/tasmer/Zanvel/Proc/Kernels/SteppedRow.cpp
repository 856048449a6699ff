#include "Zanvel/Proc/Kernels/SteppedRow.h"

#include "Zanvel/Proc/Kernels/LookSteps.h"
#include "Zanvel/Proc/Kernels/ScatteredAvx2.h"
#include "Zanvel/Proc/Kernels/StepLinesAvx2.h"

#include <algorithm>
#include <array>

namespace Zanvel {
namespace Proc {
namespace Kernels {

#if defined(__x86_64__)

namespace {

int constexpr kRoundedWeight = 1 << (SteppedRow::kWeightExtraBits - 1);

// Whether a row of step values holds one value only: the pixels that show its picture look at
// one of the picture's rows, which the row mixer samples cheaper.
bool oneValue(std::int32_t const* steps, int count)
{
    // Without early exits, so that the loop vectorises.
    std::int32_t differences = 0;
    for (int step = 1; step < count; ++step)
        differences |= steps[step] ^ steps[0];
    return differences == 0;
}

// The pixels from look step `first` to look step `last` (or to the row's end), their looks
// filled as the row mixer has them and mixed by the AVX2 mixer: the steps whose rises do not fit
// words, and the last few of the row.
__attribute__((target("avx2"))) void mixFilledAvx2(TransitionFrames const& frames, int y, SteppedRow const& row,
                                                   int first, int last)
{
    int constexpr kMostFilled = kLookStep * kLookStep + 1;
    int const begin = first * kLookStep;
    int const end = std::min(last * kLookStep, row.width);
    int const count = end - begin;
    // A run that stops short of the row's end takes the value at its last step too.
    int const filled = count + (end < row.width ? 1 : 0);
    std::array<std::int32_t, kMostFilled> values[5];
    std::int32_t const* const steps[5] = {row.fromX, row.fromY, row.toX, row.toY, row.weight};
    for (int value = 0; value < 5; ++value)
        fillBetweenStepsWith(VectorCode::Avx2, steps[value] + first, filled, values[value].data());
    std::int32_t* const weights = values[4].data();
    for (int x = 0; x < count; ++x)
        weights[x] = (weights[x] + kRoundedWeight) >> SteppedRow::kWeightExtraBits;
    mixPlacesAvx2(frames.from, Places{values[0].data(), values[1].data(), count}, frames.to,
                  Places{values[2].data(), values[3].data(), count}, weights,
                  frames.out.row(y) + begin * kBytesPerPixel);
}

// The eight whole steps from `first` on drawn a step of pixels at a time, their places and
// weights reckoned on their lines; false, and nothing drawn, where a rise does not fit words.
__attribute__((target("avx2"))) bool mixEightStepsAvx2(SampledPicture const& from, SampledPicture const& to,
                                                       SteppedRow const& row, int first, std::uint8_t* out)
{
    EightStepLines const fromX = eightStepLinesAvx2(row.fromX + first);
    EightStepLines const fromY = eightStepLinesAvx2(row.fromY + first);
    EightStepLines const toX = eightStepLinesAvx2(row.toX + first);
    EightStepLines const toY = eightStepLinesAvx2(row.toY + first);
    EightStepLines const weight = eightStepLinesAvx2(row.weight + first);
    if (!(fromX.fit && fromY.fit && toX.fit && toY.fit && weight.fit))
        return false;
    __m256i const rounding = _mm256_set1_epi32(kRoundedWeight);
    for (int k = 0; k < kLookStep; ++k) {
        int const step = first + k;
        __m256i const weights =
            _mm256_srai_epi32(_mm256_add_epi32(stepLineAvx2(weight, k), rounding), SteppedRow::kWeightExtraBits);
        // The places a group of pixels further on looks at are those of a step further on.
        auto const fetch = [step](SampledPicture const& picture) {
            picture.fetchAhead(step, kPlacesFetchAhead / kLookStep);
            picture.fetchBelow(step);
        };
        auto const fromPlaces = [&fromX, &fromY, k]() __attribute__((target("avx2"))) {
            return GroupPlaces{stepLineAvx2(fromX, k), stepLineAvx2(fromY, k)};
        };
        auto const toPlaces = [&toX, &toY, k]() __attribute__((target("avx2"))) {
            return GroupPlaces{stepLineAvx2(toX, k), stepLineAvx2(toY, k)};
        };
        mixGroupAtAvx2<2>(from, fromPlaces, to, toPlaces, weights, fetch, out + step * kLookStep * kBytesPerPixel);
    }
    return true;
}

__attribute__((target("avx2"))) void mixSteppedAvx2(TransitionFrames const& frames, int y, SteppedRow const& row)
{
    int const count = lookStepCount(row.width);
    // The samplers walk the steps, whose places are those of every kLookStep-th pixel.
    SampledPicture const from(frames.from, Places{row.fromX, row.fromY, count});
    SampledPicture const to(frames.to, Places{row.toX, row.toY, count});
    std::uint8_t* const out = frames.out.row(y);
    // The steps before this one reach the next a whole step on.
    int const wholeSteps = (row.width - 1) / kLookStep;
    int step = 0;
    for (; step + kLookStep <= wholeSteps; step += kLookStep) {
        if (!mixEightStepsAvx2(from, to, row, step, out))
            mixFilledAvx2(frames, y, row, step, step + kLookStep);
    }
    mixFilledAvx2(frames, y, row, step, count);
}

} // namespace

bool mixSteppedRowWith(VectorCode code, TransitionFrames const& frames, int y, SteppedRow const& row)
{
    int const count = lookStepCount(row.width);
    bool const suits = code == VectorCode::Avx2 && vectorCodeRuns(code) && row.width > 0
        && fitsAvx2(frames.from) && fitsAvx2(frames.to);
    if (!suits || oneValue(row.fromY, count) || oneValue(row.toY, count))
        return false;
    mixSteppedAvx2(frames, y, row);
    return true;
}

#else

bool mixSteppedRowWith(VectorCode, TransitionFrames const&, int, SteppedRow const&)
{
    return false;
}

#endif

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
