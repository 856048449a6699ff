/*
 * Checks BuildPlan's arithmetic with exact millisecond values: slide lengths, the music laid under
 * slides, and cuts placed on beats. The helpers build music parts and reduce a list of clips to
 * its start times, so that an expectation is one short list. beatLayout returns the cut points,
 * one more than there are slides, together with the music used to find them; the points then go to
 * beatTransitionDuration, and the music to continueMusic, which extends it in place.
 */
#include "Slideshow/BuildPlan.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Slideshow::BuildPlan;
using Points = std::vector<long long>;

BuildPlan::MusicPart part(long long start, long long end)
{
    BuildPlan::MusicPart music;
    music.startPosition = start;
    music.endPosition = end;
    return music;
}

BuildPlan::MusicPart partWithBeats(long long start, long long end, std::vector<long long> const& beatsMs)
{
    BuildPlan::MusicPart music = part(start, end);
    music.hasBeats = true;
    // The map is keyed in microseconds while the parts count in milliseconds: a beat at 1200 is
    // stored under 1200000.
    for (long long beat : beatsMs)
        music.beats[beat * 1000] = 1.0;
    return music;
}

Points starts(std::vector<BuildPlan::MusicClip> const& clips)
{
    Points result;
    for (BuildPlan::MusicClip const& clip : clips)
        result.push_back(clip.timestamp);
    return result;
}

TEST(SlideshowSlidePlan, SlidesWithTransitionsOverlapByTheTransitionAndTheFirstByHalf)
{
    // The first slide gets half a transition, 4000 + 1000, the later ones a whole one, 4000 +
    // 2000. An odd transition of 5 has its half rounded down: 15 + 2 = 17.
    EXPECT_EQ(BuildPlan::slideLengths({true, true, true}, 4000, 2000), (Points{5000, 6000, 6000}));
    EXPECT_EQ(BuildPlan::slideLengths({false, false}, 4000, 2000), (Points{4000, 4000}));
    EXPECT_EQ(BuildPlan::slideLengths({true, true}, 15, 5), (Points{17, 20}));
    EXPECT_TRUE(BuildPlan::slideLengths({}, 4000, 2000).empty());
}

TEST(SlideshowMusicPlan, ShortMusicRepeatsAndTheLastClipEndsWithTheSlides)
{
    auto const clips = BuildPlan::musicUnderSlides({part(0, 5000)}, 13000, 10);
    EXPECT_EQ(starts(clips), (Points{0, 5000, 10000}));
    EXPECT_EQ(clips.back().duration, 3000);
}

TEST(SlideshowMusicPlan, MusicAsLongAsTheSlidesAddsNoClipAfterThem)
{
    auto const clips = BuildPlan::musicUnderSlides({part(0, 6500), part(1000, 7500)}, 13000, 10);
    // 6500 + 6500 is exactly 13000; going on at equality would add a clip of no length.
    EXPECT_EQ(starts(clips), (Points{0, 6500}));
    EXPECT_EQ(clips.back().duration, 6500);
}

TEST(SlideshowMusicPlan, LongMusicIsOnlyShortened)
{
    auto const longer = BuildPlan::musicUnderSlides({part(0, 20000)}, 13000, 10);
    ASSERT_EQ(longer.size(), 1u);
    EXPECT_EQ(longer.back().duration, 13000);
}

TEST(SlideshowMusicPlan, EmptyPartsAreSkippedAndAllEmptyPlacesNothing)
{
    // The first part has length 0 and the third ends before it starts, so the 4000 of the second
    // are repeated. clip.part is the index in the list as given, hence 1.
    auto const mixed = BuildPlan::musicUnderSlides({part(3000, 3000), part(0, 4000), part(5000, 1000)}, 10000, 10);
    EXPECT_EQ(starts(mixed), (Points{0, 4000, 8000}));
    for (BuildPlan::MusicClip const& clip : mixed)
        EXPECT_EQ(clip.part, 1);
    EXPECT_TRUE(BuildPlan::musicUnderSlides({part(3000, 3000), part(5000, 1000)}, 10000, 10).empty());
    EXPECT_TRUE(BuildPlan::musicUnderSlides({part(0, 4000)}, 0, 10).empty());
}

TEST(SlideshowBeatPlan, MusicRepeatsUntilTheBeatsBoundEverySlide)
{
    auto const layout = BuildPlan::beatLayout({partWithBeats(0, 6000, {1200, 3500, 5600})}, 3, 2000, 4000);
    // With a gap of 2000, 1200 is too near to 0, while 3500 and 5600 stay. Three slides need four
    // points, so a second pass starts at 6000: its 7200 is 1600 after 5600 and gives way to 9500.
    EXPECT_EQ(layout.cutPoints, (Points{0, 3500, 5600, 9500}));
    EXPECT_EQ(starts(layout.music), (Points{0, 6000}));
}

TEST(SlideshowBeatPlan, PointsCloserThanTheGapStayAtTheEnd)
{
    auto const layout = BuildPlan::beatLayout({partWithBeats(0, 1000, {900})}, 2, 2000, 4000);
    // 900 and 1900 are both less than 2000 from 0, but no later point at the gap has come to
    // replace them, and two slides need just three points.
    EXPECT_EQ(layout.cutPoints, (Points{0, 900, 1900}));
    // 225 is a quarter of 900, the shorter distance between two cuts.
    EXPECT_EQ(BuildPlan::beatTransitionDuration(layout.cutPoints, 2000, true), 225);
    EXPECT_EQ(BuildPlan::beatTransitionDuration(layout.cutPoints, 2000, false), 0);
}

TEST(SlideshowBeatPlan, BeatsOutsideTheUsedPartAreLeftOutAndMovedByThePosition)
{
    auto const layout = BuildPlan::beatLayout({partWithBeats(1000, 4000, {500, 3500, 4200})}, 2, 1000, 4000);
    // The one beat inside falls 2500 ms into each pass of 3000 ms.
    EXPECT_EQ(layout.cutPoints, (Points{0, 2500, 5500}));
}

TEST(SlideshowBeatPlan, MusicWithoutBeatsStopsAfterOnePassAndSlidesTakeTheDefaultLength)
{
    // A pass that brings no beat would bring none the next time either, so the search has to stop
    // there instead of repeating for ever.
    auto const layout = BuildPlan::beatLayout({part(0, 3000), part(0, 0)}, 3, 2000, 4000);
    EXPECT_EQ(layout.cutPoints, (Points{0, 4000, 8000, 12000}));
    EXPECT_EQ(layout.music.size(), 1u);
}

TEST(SlideshowBeatPlan, TooFewBeatsAreCompletedAfterTheLastOne)
{
    auto const layout = BuildPlan::beatLayout({partWithBeats(0, 0, {}), partWithBeats(0, 5000, {2500, 7000})}, 3, 2000,
                                              4000);
    // The empty part is skipped; every pass adds the one beat inside the used part.
    EXPECT_EQ(layout.cutPoints, (Points{0, 2500, 7500, 12500}));
}

TEST(SlideshowBeatPlan, ReachingTheCountStopsTheMusicList)
{
    auto const layout = BuildPlan::beatLayout(
        {partWithBeats(0, 8000, {2000, 4000, 6000}), part(0, 5000), partWithBeats(0, 5000, {1000})}, 2, 2000, 4000);
    EXPECT_EQ(layout.cutPoints, (Points{0, 2000, 4000}));
    EXPECT_EQ(layout.music.size(), 1u);
}

TEST(SlideshowBeatPlan, NoSlidesGiveOnePointAndNoTransition)
{
    auto const layout = BuildPlan::beatLayout({partWithBeats(0, 6000, {1200})}, 0, 2000, 4000);
    EXPECT_EQ(layout.cutPoints, (Points{0}));
    EXPECT_EQ(BuildPlan::beatTransitionDuration(layout.cutPoints, 2000, true), 0);
}

// A pass may drop as many waiting points as it brings; the music still has beats, so it goes on
// until the points are there.
TEST(SlideshowBeatPlan, APassThatDropsPointsGoesOnWhileTheMusicBringsBeats)
{
    auto const layout = BuildPlan::beatLayout({partWithBeats(0, 1000, {900})}, 4, 2000, 4000);
    // After two passes there are three points (0, 900, 1900); the third leaves two, because 2900
    // is the first at the gap and pushes out 900 and 1900. The fifth point comes with the eighth
    // pass.
    EXPECT_EQ(layout.cutPoints, (Points{0, 2900, 4900, 6900, 7900}));
    EXPECT_EQ(starts(layout.music), (Points{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000}));
}

// After the cut, the music goes on end to end in its order until it covers the slides.
TEST(SlideshowBeatPlan, MusicGoesOnUntilItCoversTheSlides)
{
    std::vector<BuildPlan::MusicPart> const silent = {part(0, 30000)};
    BuildPlan::BeatLayout beatless = BuildPlan::beatLayout(silent, 20, 2000, 4000);
    ASSERT_EQ(beatless.cutPoints.back(), 80000) << "20 slides of the default length";
    BuildPlan::continueMusic(beatless.music, silent, beatless.cutPoints.back());
    EXPECT_EQ(starts(beatless.music), (Points{0, 30000, 60000})) << "30 s of music under 80 s of slides";

    std::vector<BuildPlan::MusicPart> const list = {partWithBeats(0, 8000, {2000, 4000, 6000}), part(0, 0), part(0, 5000),
                                                    partWithBeats(0, 5000, {1000})};
    // Part 0 plays 8000, part 1 nothing, parts 2 and 3 play 5000 each. An end at 8000 is just
    // covered, 8001 needs part 2, and past 18000 the list starts again.
    struct Case
    {
        long long videoEnd;
        Points starts;
        std::vector<int> parts;
    } const cases[] = {
        {4000, {0}, {0}},
        {8000, {0}, {0}},
        {8001, {0, 8000}, {0, 2}},
        {14000, {0, 8000, 13000}, {0, 2, 3}},
        {19000, {0, 8000, 13000, 18000}, {0, 2, 3, 0}},
    };
    for (Case const& c : cases)
    {
        BuildPlan::BeatLayout layout = BuildPlan::beatLayout(list, 2, 2000, 4000);
        ASSERT_EQ(starts(layout.music), Points{0}) << "the count is reached in the first part";
        BuildPlan::continueMusic(layout.music, list, c.videoEnd);
        EXPECT_EQ(starts(layout.music), c.starts) << c.videoEnd;
        std::vector<int> parts;
        for (BuildPlan::MusicClip const& clip : layout.music)
            parts.push_back(clip.part);
        EXPECT_EQ(parts, c.parts) << c.videoEnd;
    }

    std::vector<BuildPlan::MusicClip> none;
    // With no length to add, the position cannot advance, so the call must give up rather than go
    // round the list for ever.
    BuildPlan::continueMusic(none, {part(0, 0), part(3000, 1000)}, 10000);
    EXPECT_TRUE(none.empty()) << "music that plays nothing";
}

TEST(SlideshowBeatPlan, GreedyChoiceKeepsTheFirstTimeAtTheGap)
{
    std::set<long long> const times = {0, 700000, 2100000, 2500000, 4100000, 4300000};
    // Times go in as microseconds and come out as milliseconds. 700 gives way to 2100 and 2500 to
    // 4100; 4300 has no later time at the gap to replace it, so it stays.
    EXPECT_EQ(BuildPlan::keepSpacedBeats(times, 2000000), (std::set<long long>{0, 2100, 4100, 4300}));
    EXPECT_TRUE(BuildPlan::keepSpacedBeats({}, 2000000).empty());
}

} // namespace
