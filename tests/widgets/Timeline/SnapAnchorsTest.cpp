/*
 * Compares the snap anchors built for a track with a plain recomputation of the same times. One
 * document with overlapping titles and adjoining videos serves three combinations of flags. A
 * single anchors object is rebuilt throughout, so leftovers from an earlier round or an earlier
 * combination would show up as a mismatch.
 */
#include "Timeline/SnapAnchors.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Titles of 6 s every 2 s, whose starts and ends alternate, over video clips end to end with
// transitions, rebuilt twice so that the second rebuild reuses what the first left: each track's
// anchors are the distinct times of the kinds asked for, in order, whatever order they came in.
TEST(SnapAnchors, ATracksAnchorsAreItsDistinctTimesInOrder)
{
    // Sized once, because the document refers to the clips by address and growing the vector would
    // move them.
    std::vector<Timeline::Clip> clips(60);
    Timeline::Object document;
    for (int index = 0; index < 60; ++index)
    {
        Timeline::ClipTiming timing;
        bool const title = index % 2 == 0;
        timing.track = title ? Timeline::TitleTrack : Timeline::VideoTrack;
        // Even indexes give titles at 0, 2000, 4000 and so on; odd ones give videos at 0, 4000,
        // 8000. The title from 0 ends at 6000, where another begins, so equal times do occur.
        timing.timestamp = title ? index * 1000LL : (index / 2) * 4000LL;
        timing.duration = title ? 6000 : 4000;
        // The first video ends at 4000 and its transition starts at 3500. For a title the
        // transition start falls on its end.
        timing.transitionDuration = title ? 0 : 500;
        document.clips[&clips[static_cast<std::size_t>(index)]] = timing;
    }
    std::map<long long, bool> const beats = {{1500, true}, {90000, true}};
    struct Case
    {
        int flags;
        bool starts;
        bool ends;
        bool transitionStarts;
    } const cases[] = {
        {SnapAnchors::Ordinary, true, true, false},
        {SnapAnchors::Ends | SnapAnchors::TransitionStarts | SnapAnchors::PlayHead, false, true, true},
        {SnapAnchors::StartsAndTransitionStarts | SnapAnchors::Beats, true, false, true},
    };
    SnapAnchors anchors;
    for (Case const& c : cases)
    {
        for (int round = 0; round < 2; ++round)
        {
            // The beats and the play head time 777 are passed each time, but may appear only when
            // their flag is set.
            anchors.rebuild(document, c.flags, {}, {}, &beats, 777);
            for (int track : {Timeline::VideoTrack, Timeline::TitleTrack})
            {
                std::vector<long long> expected;
                for (auto const& [clip, timing] : document.clips)
                {
                    if (timing.track != track)
                        continue;
                    long long const end = timing.timestamp + timing.duration;
                    if (c.starts)
                        expected.push_back(timing.timestamp);
                    if (c.ends)
                        expected.push_back(end);
                    if (c.transitionStarts)
                        expected.push_back(end - timing.transitionDuration);
                }
                if (c.flags & SnapAnchors::Beats)
                    expected.insert(expected.end(), {1500, 90000});
                if (c.flags & SnapAnchors::PlayHead)
                    expected.push_back(777);
                std::sort(expected.begin(), expected.end());
                // Removes neighbouring equals only, hence the sort before it.
                expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
                // Stops the test on null, since the next line dereferences the result.
                ASSERT_NE(anchors.anchorsOf(track), nullptr) << c.flags << " track " << track;
                EXPECT_EQ(*anchors.anchorsOf(track), expected) << c.flags << " track " << track << " round " << round;
            }
        }
    }
}

} // namespace
