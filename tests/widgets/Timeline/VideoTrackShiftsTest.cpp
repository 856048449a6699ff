#include "Timeline/VideoTrackShifts.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace {

Timeline::ClipTiming placed(int track, long long start, long long transition)
{
    Timeline::ClipTiming result;
    result.track = track;
    result.timestamp = start;
    result.duration = 4000;
    result.transitionDuration = transition;
    return result;
}

// The clips of an array lie in the order of their addresses, which is the document's order.
TEST(VideoTrackShifts, GivesTheTransitionOfTheLatestVideoClipThatStartsBefore)
{
    Timeline::Clip clips[5];
    Timeline::Object document;
    document.clips[&clips[0]] = placed(Timeline::VideoTrack, 4000, 700);
    document.clips[&clips[1]] = placed(Timeline::VideoTrack, 0, 500);
    // A title with a transition of its own, which no video clip follows.
    document.clips[&clips[2]] = placed(Timeline::TitleTrack, 2000, 900);
    // Two clips that start together: the one the document lists last counts.
    document.clips[&clips[3]] = placed(Timeline::VideoTrack, 8000, 100);
    document.clips[&clips[4]] = placed(Timeline::VideoTrack, 8000, 300);
    VideoTrackShifts const shifts(&document);
    struct Row
    {
        long long start;
        long long shift;
    };
    std::vector<Row> rows = {{-10, 0}, {0, 0}, {1, 500}, {2000, 500}, {4000, 500}, {4001, 700}, {8000, 700}, {9000, 300}};
    // In timeline order, as clips are placed, then backward and jumping about: whatever was asked
    // before.
    for (int order = 0; order < 3; ++order)
    {
        for (Row const& row : rows)
            EXPECT_EQ(shifts.shiftAt(row.start), row.shift) << "start " << row.start << ", order " << order;
        std::reverse(rows.begin(), rows.end());
        if (order == 1)
            std::rotate(rows.begin(), rows.begin() + 3, rows.end());
    }
    EXPECT_EQ(VideoTrackShifts(nullptr).shiftAt(5000), 0);
}

// A clip's place in the document's list gives what its start does: the clips that start together
// share the shift before them, the first clip has none.
TEST(VideoTrackShifts, GivesEachVideoClipTheShiftAtItsStartByItsPlace)
{
    Timeline::Clip clips[6];
    Timeline::Object document;
    long long const starts[] = {8000, 0, 4000, 8000, 2000, 12000};
    long long const transitions[] = {100, 500, 700, 300, 900, 0};
    for (std::size_t index = 0; index < std::size(clips); ++index)
        document.clips[&clips[index]] = placed(index == 4 ? Timeline::TitleTrack : Timeline::VideoTrack,
                                               starts[index], transitions[index]);
    VideoTrackShifts const shifts(&document);
    long long const expected[] = {700, 0, 500, 700, 0, 300};
    for (std::size_t place = 0; place < std::size(expected); ++place)
    {
        if (place == 4)
            continue;
        EXPECT_EQ(shifts.shiftOfVideoClip(place), expected[place]) << "place " << place;
        EXPECT_EQ(shifts.shiftOfVideoClip(place), shifts.shiftAt(starts[place])) << "place " << place;
    }
    EXPECT_EQ(VideoTrackShifts(nullptr).shiftOfVideoClip(0), 0);
}

} // namespace
