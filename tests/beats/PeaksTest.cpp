#include "Peaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace Peaks = Zanvel::Proc::BeatDetection::Peaks;

TEST(Peaks, NormaliseGivesMeanZeroAndUnitDeviation)
{
    std::vector<double> values{1.0, 2.0, 3.0, 4.0, 10.0};
    Peaks::normalise(values);
    double const mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
    double squares = 0.0;
    for (double const value : values)
        squares += value * value;
    EXPECT_NEAR(mean, 0.0, 1e-12);
    EXPECT_NEAR(std::sqrt(squares / values.size()), 1.0, 1e-12);
}

TEST(Peaks, NormaliseOfConstantOrEmptyValues)
{
    std::vector<double> constant(5, 3.5);
    Peaks::normalise(constant);
    EXPECT_EQ(constant, std::vector<double>(5, 0.0));
    std::vector<double> empty;
    Peaks::normalise(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(Peaks, PeakIsRecordedWithItsHeightAboveTheLocalMean)
{
    // width 1: the mean runs over x[n - 3] .. x[n].
    std::vector<double> const values{0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0};
    std::map<int, double> const peaks = Peaks::findPeaks(values, 1, 0.35, 0.84, true);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_EQ(peaks.begin()->first, 3);
    EXPECT_DOUBLE_EQ(peaks.begin()->second, 2.0 - 0.5);
}

TEST(Peaks, ThresholdComparisonsAreStrict)
{
    // At n = 1 with width 1 the mean window is x[0] .. x[1], mean 0.5: a value of 1 exceeds it
    // by exactly 0.5.
    std::vector<double> const values{0.0, 1.0, 0.0};
    EXPECT_TRUE(Peaks::findPeaks(values, 1, 0.5, 0.84, true).empty());
    EXPECT_EQ(Peaks::findPeaks(values, 1, 0.49, 0.84, true).count(1), 1u);
    EXPECT_TRUE(Peaks::findPeaks(values, 1, 1.0, 0.84, false).empty());
    EXPECT_EQ(Peaks::findPeaks(values, 1, 0.99, 0.84, false), (std::map<int, double>{{1, 0.0}}));
}

TEST(Peaks, OfEqualNeighboursOnlyTheEarlierIsAPeak)
{
    std::vector<double> const values{0.0, 0.0, 0.0, 3.0, 3.0, 0.0, 0.0, 0.0};
    std::map<int, double> const peaks = Peaks::findPeaks(values, 2, 0.35, 0.84, true);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_EQ(peaks.begin()->first, 3);
}

TEST(Peaks, WindowsAreCutAtTheEnds)
{
    // n = 0 with width 6: maximum over x[0] .. x[6] (x[7] is larger but outside), mean over
    // x[0] .. x[5].
    std::vector<double> const values{5.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 9.0};
    std::map<int, double> const peaks = Peaks::findPeaks(values, 6, 0.35, 0.84, true);
    ASSERT_EQ(peaks.count(0), 1u);
    EXPECT_DOUBLE_EQ(peaks.at(0), 5.0 - 10.0 / 6.0);
    // The last value: maximum over x[1] .. x[7], mean over x[0] .. x[7].
    ASSERT_EQ(peaks.count(7), 1u);
    EXPECT_DOUBLE_EQ(peaks.at(7), 9.0 - 20.0 / 8.0);
}

TEST(Peaks, DecayingThresholdHidesARiseThatFollowsAHigherValueTooSoon)
{
    // The threshold falls from 10 to 8.4 and 7.056 over two zeros; at n = 3 it is
    // 0.84 x 7.056 + 0.16 x 7 = 7.047, above the 7 there, which is thus no peak.
    std::vector<double> const values{10.0, 0.0, 0.0, 7.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    std::map<int, double> const peaks = Peaks::findPeaks(values, 1, 0.35, 0.84, false);
    EXPECT_EQ(peaks, (std::map<int, double>{{0, 0.0}}));
}

TEST(Peaks, NothingInNothingOut)
{
    EXPECT_TRUE(Peaks::findPeaks({}, 6, 0.35, 0.84, true).empty());
}
