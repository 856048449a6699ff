/*
 * Holds the row functions of WeightedRows.h to the same results under every vector code the
 * processor runs. Each test works out the expected row itself, one element at a time with mixByte
 * or a plain table lookup, so no vector code is the measure of another. Both go through the shared
 * widths and codes, pass over the codes vectorCodeRuns refuses, and keep a marked element behind
 * the output that must stay as it was. The random seeds are fixed, so a failing run repeats.
 */
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/ThresholdMap.h"
#include "Zanvel/Proc/Kernels/WeightedRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Zanvel::Proc::Kernels;

// Plain stands in the list too, as the expected values do not come from it.
VectorCode const everyCode[] = {VectorCode::Plain, VectorCode::Sse2, VectorCode::Avx2, VectorCode::Avx512};
// Widths around each code's step, and a row of a frame.
int const widths[] = {1, 3, 4, 7, 8, 15, 16, 17, 33, 1920};

TEST(WeightedRows, EveryCodeMixesEachByteAsMixByte)
{
    std::mt19937 random(11);
    for (int const width : widths) {
        auto const bytes = static_cast<std::size_t>(width) * kBytesPerPixel;
        std::vector<std::uint8_t> a(bytes);
        std::vector<std::uint8_t> b(bytes);
        for (std::size_t index = 0; index < bytes; ++index) {
            a[index] = static_cast<std::uint8_t>(random());
            b[index] = static_cast<std::uint8_t>(random());
        }
        // The ends of the range, and everything between.
        std::vector<std::int32_t> weights(static_cast<std::size_t>(width));
        for (std::int32_t& weight : weights) {
            // Half the weights are exactly 0 or kWeightOne; an even draw would give each end only
            // once in kWeightOne + 1 times.
            std::uint32_t const kind = random() % 4;
            weight = kind == 0 ? 0 : kind == 1 ? kWeightOne : static_cast<std::int32_t>(random() % (kWeightOne + 1));
        }
        std::vector<std::uint8_t> expected(bytes);
        // The division gives all bytes of one pixel the same weight.
        for (std::size_t index = 0; index < bytes; ++index)
            expected[index] = mixByte(a[index], b[index], weights[index / kBytesPerPixel]);
        for (VectorCode const code : everyCode) {
            if (!vectorCodeRuns(code))
                continue;
            SCOPED_TRACE(testing::Message() << "width " << width << ", code " << static_cast<int>(code));
            std::vector<std::uint8_t> out(bytes + kBytesPerPixel, 0xAB);
            mixRowsWeightedWith(code, a.data(), b.data(), weights.data(), width, out.data());
            EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<long>(bytes)), expected);
            EXPECT_EQ(out[bytes], 0xAB) << "written past the row";
        }
    }
}

TEST(WeightedRows, EveryCodeLooksUpTheWeightsOfAnyMapValue)
{
    std::mt19937 random(12);
    for (double const progress : {0.3, 0.9}) {
        // A table as thresholdWeights makes, with a weight of its own for every map value.
        std::vector<std::uint16_t> weights;
        thresholdWeights(weights, progress, 0.2);
        // Only the size of the table is kept from thresholdWeights; with random entries a lookup
        // at a wrong index is likely to show.
        for (std::uint16_t& weight : weights)
            weight = static_cast<std::uint16_t>(random() % (kWeightOne + 1));
        for (int const width : widths) {
            // Random values, with the first and the last value among them.
            std::vector<std::uint16_t> thresholds(static_cast<std::size_t>(width));
            for (std::uint16_t& value : thresholds)
                value = static_cast<std::uint16_t>(random());
            // At width 1 both lines write the same element and the second wins, so the value is
            // still one of the two ends.
            thresholds.front() = ThresholdMap::kOne - 1;
            thresholds.back() = random() % 2 == 0 ? 0 : ThresholdMap::kOne - 1;
            std::vector<std::int32_t> expected;
            for (std::uint16_t const value : thresholds)
                expected.push_back(weights[value]);
            for (VectorCode const code : everyCode) {
                if (!vectorCodeRuns(code))
                    continue;
                SCOPED_TRACE(testing::Message() << "width " << width << ", code " << static_cast<int>(code));
                // The weights come from unsigned 16-bit entries, so -1 can only be the untouched
                // mark.
                std::vector<std::int32_t> out(static_cast<std::size_t>(width) + 1, -1);
                weightsOfThresholdsWith(code, weights, thresholds.data(), width, out.data());
                EXPECT_EQ(std::vector<std::int32_t>(out.begin(), out.end() - 1), expected);
                EXPECT_EQ(out.back(), -1) << "written past the row";
            }
        }
    }
}

} // namespace
