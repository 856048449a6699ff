/*
 * Checks a filter that thins out beats lying close together and fills long gaps with added ones,
 * on maps from time to strength. A table of cases gives an interval, an input and the exact map
 * expected, and one parameterized test runs them through the filter's interface. Separate tests
 * cover a changed interval and times at the limit of long long.
 */
#include "IntervalBeatsFilter.h"

#include <gtest/gtest.h>

#include <limits>

using Zanvel::Proc::BeatDetection::IBeatsFilter;
using Zanvel::Proc::BeatDetection::IntervalBeatsFilter;
using Beats = std::map<long long, double>;

namespace {

struct FilterCase
{
    // Becomes part of the test's name, so it must be unique and consist of letters, digits or
    // underscores.
    char const* name;
    long long interval;
    Beats input;
    // Added beats have strength 1.0. In the case with long gaps, 666666 and 1333333 are one and
    // two sixths of 4000000, and 4833333 is 4000000 plus a sixth of the next 5000000, with
    // fractions cut off.
    Beats expected;
};

class IntervalBeatsFilterCases : public testing::TestWithParam<FilterCase>
{
};

} // namespace

TEST_P(IntervalBeatsFilterCases, Filtrate)
{
    FilterCase const& c = GetParam();
    IntervalBeatsFilter filter(c.interval);
    IBeatsFilter& asInterface = filter;
    Beats const input = c.input;
    EXPECT_EQ(asInterface.Filtrate(input), c.expected);
    // The filter has to return a new map and leave its argument as it was.
    EXPECT_EQ(input, c.input);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, IntervalBeatsFilterCases,
    testing::Values(
        FilterCase{"StrongerBeatOfAStretchAndGapFromZero",
                   1000000,
                   {{1000000, 0.5}, {1500000, 0.9}, {2600000, 0.7}},
                   {{650000, 1.0}, {1500000, 0.9}, {2600000, 0.7}}},
        FilterCase{"EmptyStretchTakesTheNextBeatAndLongGapsAreFilled",
                   1000000,
                   {{0, 0.4}, {500000, 0.6}, {4000000, 0.8}, {9000000, 0.5}},
                   {{500000, 0.6}, {666666, 1.0}, {1333333, 1.0}, {4000000, 0.8}, {4833333, 1.0},
                    {5666666, 1.0}, {9000000, 0.5}}},
        FilterCase{"EarlierOfEqualBeatsWins", 1000000, {{1000000, 0.5}, {1200000, 0.5}}, {{1000000, 0.5}}},
        FilterCase{"SingleBeatUnchanged", 1000000, {{2000000, 1.0}}, {{2000000, 1.0}}},
        FilterCase{"Empty", 1000000, {}, {}},
        FilterCase{"GapShorterThanTwoIntervalsStaysEmpty",
                   1000000,
                   {{500000, 0.5}, {1900000, 0.5}},
                   {{500000, 0.5}, {1900000, 0.5}}},
        FilterCase{"ZeroIntervalLeavesTheMapAlone", 0, {{0, 0.5}, {10, 0.7}}, {{0, 0.5}, {10, 0.7}}},
        FilterCase{"NegativeIntervalLeavesTheMapAlone", -5, {{0, 0.5}, {10, 0.7}}, {{0, 0.5}, {10, 0.7}}},
        FilterCase{"NegativeTimesLeaveTheMapAlone",
                   1000,
                   {{-5000000, 0.5}, {-1000000, 0.7}, {3000000, 0.2}},
                   {{-5000000, 0.5}, {-1000000, 0.7}, {3000000, 0.2}}}),
    [](testing::TestParamInfo<FilterCase> const& info) { return std::string(info.param.name); });

TEST(IntervalBeatsFilter, SetIntervalReplacesTheInterval)
{
    // With 1 000 000 both beats would be kept (and 625 000 added); 2 000 000 puts them into
    // one stretch.
    IntervalBeatsFilter filter(1000000);
    filter.setInterval(2000000);
    EXPECT_EQ(filter.Filtrate({{1000000, 0.5}, {2500000, 0.9}}), (Beats{{2500000, 0.9}}));
}

TEST(IntervalBeatsFilter, ExtremeTimesEndWithABoundedMap)
{
    long long constexpr latest = std::numeric_limits<long long>::max();
    IntervalBeatsFilter filter(1);
    // Filling this gap at an interval of 1 would take about 9.2e18 beats, so the cap has to end
    // it. Adding the interval to the last time would overflow.
    Beats const result = filter.Filtrate({{0, 0.5}, {latest - 1, 0.5}, {latest, 0.9}});
    EXPECT_LE(result.size(), 3 + IntervalBeatsFilter::MAX_SYNTHETIC_BEATS);
    EXPECT_EQ(result.at(latest - 1), 0.5);
    EXPECT_EQ(result.at(latest), 0.9);

    IntervalBeatsFilter huge(latest);
    // The beats lie exactly one interval apart, which already puts them in separate stretches,
    // while the gap is too short to be filled.
    EXPECT_EQ(huge.Filtrate({{0, 0.5}, {latest, 0.9}}), (Beats{{0, 0.5}, {latest, 0.9}}));
}
