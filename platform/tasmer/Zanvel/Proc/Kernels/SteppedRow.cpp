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
// words, and the last few of the row. The weights are `pixelWeights`' where given.
__attribute__((target("avx2"))) void mixFilledAvx2(TransitionFrames const& frames, int y, SteppedRow const& row,
                                                   std::int32_t const* pixelWeights, int first, int last)
{
    int constexpr kMostFilled = kLookStep * kLookStep + 1;
    int const begin = first * kLookStep;
    int const end = std::min(last * kLookStep, row.width);
    int const count = end - begin;
    // A run that stops short of the row's end takes the value at its last step too.
    int const filled = count + (end < row.width ? 1 : 0);
    std::array<std::int32_t, kMostFilled> values[5];
    std::int32_t const* const steps[5] = {row.fromX, row.fromY, row.toX, row.toY, row.weight};
    int const valueCount = pixelWeights != nullptr ? 4 : 5;
    for (int value = 0; value < valueCount; ++value)
        fillBetweenStepsWith(VectorCode::Avx2, steps[value] + first, filled, values[value].data());
    std::int32_t* const weights = values[4].data();
    for (int x = 0; x < count; ++x) {
        weights[x] = pixelWeights != nullptr ? pixelWeights[begin + x]
                                             : (weights[x] + kRoundedWeight) >> SteppedRow::kWeightExtraBits;
    }
    mixPlacesAvx2(frames.from, Places{values[0].data(), values[1].data(), count}, frames.to,
                  Places{values[2].data(), values[3].data(), count}, weights,
                  frames.out.row(y) + begin * kBytesPerPixel);
}

// The weights of eight whole steps from one on: the lines of their step weights, or a weight a
// pixel given for the row.
struct EightStepWeights
{
    __attribute__((target("avx2"))) EightStepWeights(SteppedRow const& row, std::int32_t const* pixelWeights,
                                                     int first)
        : pixels(pixelWeights)
        , lines(pixelWeights != nullptr ? EightStepLines{} : eightStepLinesAvx2(row.weight + first))
    {
    }

    bool fit() const { return pixels != nullptr || lines.fit; }

    // The weights of the pixels of step `step`, the `k`-th of the eight, as a row keeps them.
    __attribute__((target("avx2"))) __m256i at(int step, int k) const
    {
        if (pixels != nullptr)
            return _mm256_loadu_si256(reinterpret_cast<__m256i const*>(pixels + step * kLookStep));
        return _mm256_srai_epi32(_mm256_add_epi32(stepLineAvx2(lines, k), _mm256_set1_epi32(kRoundedWeight)),
                                 SteppedRow::kWeightExtraBits);
    }

    std::int32_t const* pixels;
    EightStepLines lines;
};

// The eight whole steps from `first` on drawn a step of pixels at a time, their places and
// weights reckoned on their lines; false, and nothing drawn, where a rise does not fit words.
__attribute__((target("avx2"))) bool mixEightStepsAvx2(SampledPicture const& from, SampledPicture const& to,
                                                       SteppedRow const& row, std::int32_t const* pixelWeights,
                                                       int first, std::uint8_t* out)
{
    EightStepLines const fromX = eightStepLinesAvx2(row.fromX + first);
    EightStepLines const fromY = eightStepLinesAvx2(row.fromY + first);
    EightStepLines const toX = eightStepLinesAvx2(row.toX + first);
    EightStepLines const toY = eightStepLinesAvx2(row.toY + first);
    EightStepWeights const weight(row, pixelWeights, first);
    if (!(fromX.fit && fromY.fit && toX.fit && toY.fit && weight.fit()))
        return false;
    for (int k = 0; k < kLookStep; ++k) {
        int const step = first + k;
        __m256i const weights = weight.at(step, k);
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

// The same over an incoming picture that stands still: each pixel mixes the outgoing picture
// sampled at its place with its own pixel of `still`, the incoming picture's row.
__attribute__((target("avx2"))) bool mixEightStepsOverStillAvx2(SampledPicture const& from, std::uint8_t const* still,
                                                                SteppedRow const& row,
                                                                std::int32_t const* pixelWeights, int first,
                                                                std::uint8_t* out)
{
    EightStepLines const fromX = eightStepLinesAvx2(row.fromX + first);
    EightStepLines const fromY = eightStepLinesAvx2(row.fromY + first);
    EightStepWeights const weight(row, pixelWeights, first);
    if (!(fromX.fit && fromY.fit && weight.fit()))
        return false;
    for (int k = 0; k < kLookStep; ++k) {
        int const step = first + k;
        auto const fetch = [&from, step] {
            from.fetchAhead(step, kPlacesFetchAhead / kLookStep);
            from.fetchBelow(step);
        };
        auto const places = [&fromX, &fromY, k]() __attribute__((target("avx2"))) {
            return GroupPlaces{stepLineAvx2(fromX, k), stepLineAvx2(fromY, k)};
        };
        std::size_t const pixel = static_cast<std::size_t>(step) * kLookStep * kBytesPerPixel;
        mixGroupWithRowAtAvx2<2, true>(from, places, still + pixel, weight.at(step, k), fetch, out + pixel);
    }
    return true;
}

// Whether the incoming picture stands still along row `y`: every step looks at its own pixel of
// the picture's row y, as the pixels between them then do too.
bool incomingStandsStill(TransitionFrames const& frames, int y, SteppedRow const& row)
{
    if (row.width > frames.to.width || y >= frames.to.height)
        return false;
    int const count = lookStepCount(row.width);
    std::int32_t differences = 0;
    for (int step = 0; step < count; ++step) {
        differences |= row.toX[step] ^ fixedOf(lookStepColumn(step, row.width));
        differences |= row.toY[step] ^ fixedOf(y);
    }
    return differences == 0;
}

__attribute__((target("avx2"))) void mixSteppedAvx2(TransitionFrames const& frames, int y, SteppedRow const& row,
                                                    std::int32_t const* pixelWeights, bool toStill)
{
    int const count = lookStepCount(row.width);
    // The samplers walk the steps, whose places are those of every kLookStep-th pixel.
    SampledPicture const from(frames.from, Places{row.fromX, row.fromY, count});
    SampledPicture const to(frames.to, Places{row.toX, row.toY, count});
    std::uint8_t* const out = frames.out.row(y);
    std::uint8_t const* const still = frames.to.row(std::min(y, frames.to.height - 1));
    // The steps before this one reach the next a whole step on.
    int const wholeSteps = (row.width - 1) / kLookStep;
    int step = 0;
    for (; step + kLookStep <= wholeSteps; step += kLookStep) {
        bool const drawn = toStill ? mixEightStepsOverStillAvx2(from, still, row, pixelWeights, step, out)
                                   : mixEightStepsAvx2(from, to, row, pixelWeights, step, out);
        if (!drawn)
            mixFilledAvx2(frames, y, row, pixelWeights, step, step + kLookStep);
    }
    mixFilledAvx2(frames, y, row, pixelWeights, step, count);
}

} // namespace

bool mixSteppedRowWith(VectorCode code, TransitionFrames const& frames, int y, SteppedRow const& row,
                       std::int32_t const* pixelWeights)
{
    int const count = lookStepCount(row.width);
    bool const suits = code == VectorCode::Avx2 && vectorCodeRuns(code) && row.width > 0
        && fitsAvx2(frames.from) && fitsAvx2(frames.to);
    if (!suits || oneValue(row.fromY, count))
        return false;
    bool const toStill = oneValue(row.toY, count) && incomingStandsStill(frames, y, row);
    if (oneValue(row.toY, count) && !toStill)
        return false;
    mixSteppedAvx2(frames, y, row, pixelWeights, toStill);
    return true;
}

#else

bool mixSteppedRowWith(VectorCode, TransitionFrames const&, int, SteppedRow const&, std::int32_t const*)
{
    return false;
}

#endif

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
