/*
 * Checks that the AVX-512 forms of the swirl looks, the turn table and the rounding helpers give
 * the same bits as their one-value forms. Small helpers compiled for avx512f load plain doubles,
 * call the eight-lane form and store the lanes in ordinary memory, where the tests compare them
 * with the scalar result. The scalar form is the reference, so no expected values are written
 * down. A test asks vectorCodeRuns first and skips itself on a no, because these helpers would hit
 * an illegal instruction on a processor without AVX-512.
 */
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/SwirlLooks.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__)
namespace {

using namespace Zanvel::Proc::Kernels;

// The bits of a double, so that equal means the same to the last bit.
std::uint64_t bitsOf(double value)
{
    // Comparing the doubles themselves would take 0.0 and -0.0 as equal and would fail on two
    // identical not-a-numbers. The copy through memcpy keeps the bits without breaking the
    // aliasing rules.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The looks of the eight pixels from `firstX` on, a WarpSample a pixel.
template <class Look>
__attribute__((target("avx512f"))) std::vector<WarpSample> eightLooksOf(Look const& look, double firstX, double y)
{
    // setr fills the lanes in the order written, so lane 0 is firstX and lane 7 is firstX + 56.
    __m512d const x = _mm512_add_pd(_mm512_set1_pd(firstX), _mm512_setr_pd(0, 8, 16, 24, 32, 40, 48, 56));
    EightSamples const eight = look.eight(x, y);
    double lanes[5][8];
    _mm512_storeu_pd(lanes[0], eight.fromX);
    _mm512_storeu_pd(lanes[1], eight.fromY);
    _mm512_storeu_pd(lanes[2], eight.toX);
    _mm512_storeu_pd(lanes[3], eight.toY);
    _mm512_storeu_pd(lanes[4], eight.weight);
    std::vector<WarpSample> samples;
    for (int lane = 0; lane < 8; ++lane)
        samples.push_back({lanes[0][lane], lanes[1][lane], lanes[2][lane], lanes[3][lane], lanes[4][lane]});
    return samples;
}

// Every eighth pixel of rows above, across and below a frame of `width` x `height`, through both forms.
template <class Look>
void expectEightLikeOne(Look const& look, int width, int height)
{
    // A block of eight lanes spans 56 pixels and the next starts 64 on, so the steps of 8 go on
    // without a gap. For a width of 3 the blocks start at -64, 0 and 64, and just one pixel, x =
    // 0, lies inside the frame.
    for (int const y : {-40, 0, 1, height / 3, height - 1, height + 57}) {
        for (int firstX = -64; firstX < width + 64; firstX += 64) {
            std::vector<WarpSample> const eight = eightLooksOf(look, firstX, y);
            for (int lane = 0; lane < 8; ++lane) {
                // Whole numbers of this size are exact in a double, so this is the very x that the
                // lane was given.
                double const x = firstX + 8 * lane;
                WarpSample const one = look(x, y);
                SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
                EXPECT_EQ(bitsOf(eight[lane].fromX), bitsOf(one.fromX));
                EXPECT_EQ(bitsOf(eight[lane].fromY), bitsOf(one.fromY));
                EXPECT_EQ(bitsOf(eight[lane].toX), bitsOf(one.toX));
                EXPECT_EQ(bitsOf(eight[lane].toY), bitsOf(one.toY));
                EXPECT_EQ(bitsOf(eight[lane].weight), bitsOf(one.weight));
            }
        }
    }
}

struct Frame
{
    int width;
    int height;
};

// A large frame, one as wide as a block's stride, and one far narrower than a block.
Frame const frames[] = {{1920, 1080}, {64, 48}, {3, 2}};
double const progresses[] = {0.0, 0.13, 0.5, 0.77, 1.0};

TEST(SwirlLooks, EightSpiralLooksAtOnceAreTheOnesOfEachPixelToTheLastBit)
{
    // The skip has to come before the first call of a helper built for avx512f.
    if (!vectorCodeRuns(VectorCode::Avx512))
        GTEST_SKIP() << "no AVX-512 here";
    for (Frame const frame : frames) {
        double const right = frame.width - 1.0;
        double const bottom = frame.height - 1.0;
        struct Centre
        {
            double x;
            double y;
        };
        for (Centre const centre : {Centre{right / 2, bottom / 2}, Centre{right, bottom}, Centre{0, 0}}) {
            // The distance from the centre to the farthest corner, and at least 1. In the 3 x 2
            // frame with its centre at (1, 0.5) it is hypot(1, 0.5), about 1.118; with the centre
            // at (0, 0) it is hypot(2, 1), about 2.236.
            double const reach = std::max(1.0, std::hypot(std::max(centre.x, right - centre.x),
                                                          std::max(centre.y, bottom - centre.y)));
            for (double const progress : progresses)
                expectEightLikeOne(SpiralLook(centre.x, centre.y, reach, progress), frame.width, frame.height);
        }
    }
}

TEST(SwirlLooks, EightPinwheelLooksAtOnceAreTheOnesOfEachPixelToTheLastBit)
{
    if (!vectorCodeRuns(VectorCode::Avx512))
        GTEST_SKIP() << "no AVX-512 here";
    for (Frame const frame : frames) {
        double const cx = (frame.width - 1.0) / 2;
        double const cy = (frame.height - 1.0) / 2;
        double const reach = std::max(1.0, std::hypot(cx, cy));
        // No turn, a part of one and larger ones in both senses.
        for (double const turn : {0.0, 0.4, 2.0, -1.3})
            expectEightLikeOne(PinwheelLook(cx, cy, reach, turn), frame.width, frame.height);
    }
}

// The test bodies are not compiled for avx512f, so the vector types stay in here and plain arrays
// go in and out.
__attribute__((target("avx512f"))) void turnsOfEight(TurnTable const& turns, double const* distances,
                                                     double const* angles, double* c, double* s)
{
    __m512d cosines;
    __m512d sines;
    turns.atEight(_mm512_loadu_pd(distances), _mm512_loadu_pd(angles), cosines, sines);
    _mm512_storeu_pd(c, cosines);
    _mm512_storeu_pd(s, sines);
}

TEST(SwirlLooks, TheTurnTableHoldsEveryDistanceInsideInBothForms)
{
    if (!vectorCodeRuns(VectorCode::Avx512))
        GTEST_SKIP() << "no AVX-512 here";
    TurnTable const turns(100.0, [](double distance) { return 0.03 * distance; });
    // Before the centre, past the reach, far past it and not a number: each held to an entry.
    double const distances[8] = {-5.0, 0.0, 0.3, 57.2, 100.0, 130.0, 1e12, std::numeric_limits<double>::quiet_NaN()};
    // The angles follow the table's own function with the distance held to 0..100: 57.2 gives 0.03
    // * 57.2 = 1.716, while 130 and 1e12 give the 3.0 of distance 100.
    double const angles[8] = {0.0, 0.0, 0.009, 1.716, 3.0, 3.0, 3.0, 0.0};
    double c[8];
    double s[8];
    turnsOfEight(turns, distances, angles, c, s);
    for (int lane = 0; lane < 8; ++lane) {
        SCOPED_TRACE(distances[lane]);
        double oneC = 0.0;
        double oneS = 0.0;
        turns.at(distances[lane], angles[lane], oneC, oneS);
        // Equal bits alone would also pass if both forms returned the same not-a-number.
        EXPECT_TRUE(std::isfinite(oneC) && std::isfinite(oneS));
        EXPECT_EQ(bitsOf(c[lane]), bitsOf(oneC));
        EXPECT_EQ(bitsOf(s[lane]), bitsOf(oneS));
    }
}

__attribute__((target("avx512f"))) std::vector<std::int32_t> eightRounded(__m256i (*round)(__m512d),
                                                                          double const* values)
{
    std::vector<std::int32_t> rounded(8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rounded.data()), round(_mm512_loadu_pd(values)));
    return rounded;
}

TEST(SwirlLooks, EightValuesRoundAndTurnToFixedPointAsEachOnItsOwn)
{
    if (!vectorCodeRuns(VectorCode::Avx512))
        GTEST_SKIP() << "no AVX-512 here";
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Halves either way, the nearest below a half, signed zeros, not-a-number and places far
    // outside the fixed-point range, eight at a time.
    double const values[][8] = {
        {0.5, -0.5, 1.5, -2.5, 0.49999999999999994, -0.49999999999999994, 0.0, -0.0},
        {nan, 3.75, -3.75, 1e9, -1e9, 16384.000001, -16384.2, 1.0 / 65536},
        {0.5 / 65536, -0.5 / 65536, 123.456789, -987.654321, 2e-300, -7.0, 7.0, 65535.5},
    };
    for (auto const& eight : values) {
        // Both conversions have the same signature, so one helper serves them through a function
        // pointer.
        std::vector<std::int32_t> const rounded = eightRounded(&roundToIntEight, eight);
        std::vector<std::int32_t> const fixed = eightRounded(&toFixedEight, eight);
        for (int lane = 0; lane < 8; ++lane) {
            SCOPED_TRACE(eight[lane]);
            EXPECT_EQ(rounded[static_cast<std::size_t>(lane)], roundToInt(eight[lane]));
            EXPECT_EQ(fixed[static_cast<std::size_t>(lane)], toFixed(eight[lane]));
        }
    }
}

} // namespace
#endif
