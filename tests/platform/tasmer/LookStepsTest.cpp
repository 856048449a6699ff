#include "Zanvel/Proc/Kernels/LookSteps.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace Zanvel::Proc::Kernels;

TEST(LookSteps, TheValuesBetweenStepsLieOnTheLineRoundedHalvesUp)
{
    // Two rows of 17 pixels: steps at 0, 8 and 16.
    struct Case
    {
        std::vector<std::int32_t> steps;
        std::vector<std::int32_t> firstStretch;
    };
    Case const cases[] = {
        {{0, 8, 8}, {0, 1, 2, 3, 4, 5, 6, 7}},
        // A rise of 4 over 8: halves go up, for either sign.
        {{0, 4, 4}, {0, 1, 1, 2, 2, 3, 3, 4}},
        {{0, -4, -4}, {0, 0, -1, -1, -2, -2, -3, -3}},
        {{5, 5, 5}, {5, 5, 5, 5, 5, 5, 5, 5}},
    };
    for (Case const& test : cases) {
        std::vector<std::int32_t> values(17);
        fillBetweenStepsWith(VectorCode::Plain, test.steps.data(), 17, values.data());
        EXPECT_EQ(std::vector<std::int32_t>(values.begin(), values.begin() + 8), test.firstStretch);
        EXPECT_EQ(values[8], test.steps[1]);
        EXPECT_EQ(values[16], test.steps[2]);
    }
}

// Step values of every kind: flat, a pixel a pixel (also wrapping in 32 bits), small and steep
// rises, both in one row, and the ends of the range.
std::vector<std::int32_t> anySteps(std::mt19937& random, int count)
{
    std::vector<std::int32_t> steps(static_cast<std::size_t>(count));
    std::uint32_t const kind = random() % 7;
    for (int step = 0; step < count; ++step) {
        auto& value = steps[static_cast<std::size_t>(step)];
        switch (kind) {
        case 0: value = 12345; break;
        case 1: value = 7 * kFixedOne + step * kLookStep * kFixedOne; break;
        case 2: value = std::uniform_int_distribution<std::int32_t>(-3 * kFixedOne, 3 * kFixedOne)(random); break;
        case 3:
            value = random() % 2 == 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
            break;
        case 4: value = static_cast<std::int32_t>(random()); break;
        // A pixel a pixel in 32 bits, wrapping past the largest value: no straight line.
        case 5:
            value = static_cast<std::int32_t>(std::uint32_t{std::numeric_limits<std::int32_t>::max()} - 3 * kLookStep * kFixedOne
                                              + static_cast<std::uint32_t>(step) * kLookStep * kFixedOne);
            break;
        // Small rises with a steep one now and then, in the same run of steps.
        default:
            value = random() % 16 == 0 ? std::numeric_limits<std::int32_t>::max() - step
                                       : std::uniform_int_distribution<std::int32_t>(-kFixedOne, kFixedOne)(random);
            break;
        }
    }
    return steps;
}

TEST(LookSteps, EveryCodeFillsTheRowsThePlainCodeFills)
{
    std::mt19937 random(3);
    for (int const width : {1, 2, 7, 8, 9, 16, 17, 65, 100, 1920, 1921}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(width);
            std::vector<std::int32_t> const steps = anySteps(random, lookStepCount(width));
            // The last of the row is a step's: the rows of every width end on one.
            EXPECT_EQ(lookStepColumn(lookStepCount(width) - 1, width), width - 1);
            std::vector<std::int32_t> plain(static_cast<std::size_t>(width));
            fillBetweenStepsWith(VectorCode::Plain, steps.data(), width, plain.data());
            for (VectorCode const code : {VectorCode::Sse2, VectorCode::Avx2, VectorCode::Avx512}) {
                if (!vectorCodeRuns(code))
                    continue;
                std::vector<std::int32_t> vector(plain.size() + kLookStep, -1);
                fillBetweenStepsWith(code, steps.data(), width, vector.data());
                EXPECT_EQ(std::vector<std::int32_t>(vector.begin(), vector.begin() + width), plain);
                EXPECT_EQ(vector[static_cast<std::size_t>(width)], -1) << "written past the row";
            }
        }
    }
}

TEST(LookSteps, StepsBetweenRowsLieOnTheLineDownAsAcrossWithEveryCode)
{
    std::mt19937 random(4);
    for (int round = 0; round < 24; ++round) {
        int const span = round % 3 == 0 ? 1 : round % 3 == 1 ? 3 : kLookStep;
        std::vector<std::int32_t> const upper = anySteps(random, 30);
        std::vector<std::int32_t> const lower = anySteps(random, 30);
        for (int k = 0; k < span; ++k) {
            for (VectorCode const code : {VectorCode::Plain, VectorCode::Sse2, VectorCode::Avx2}) {
                if (!vectorCodeRuns(code))
                    continue;
                std::vector<std::int32_t> between(upper.size());
                stepsBetweenRowsWith(code, upper.data(), lower.data(), 30, k, span, between.data());
                for (std::size_t index = 0; index < upper.size(); ++index) {
                    // The same line across: a row of span + 1 pixels, whose steps are its ends.
                    std::int32_t const ends[] = {upper[index], lower[index]};
                    std::vector<std::int32_t> line(static_cast<std::size_t>(span) + 1);
                    fillBetweenStepsWith(VectorCode::Plain, ends, span + 1, line.data());
                    EXPECT_EQ(between[index], line[static_cast<std::size_t>(k)]);
                }
            }
        }
    }
}

} // namespace
