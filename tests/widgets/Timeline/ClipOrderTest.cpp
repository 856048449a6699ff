/*
 * Checks the comparators that put timeline clips in order. Timings are compared directly first,
 * then clips through the document that holds their timings, and last plain integers through an
 * accessor that turns each into a timing.
 */
#include "Timeline/ClipOrder.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include <boost/function.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

Timeline::ClipTiming timing(int track, int level, long long start)
{
    Timeline::ClipTiming result;
    result.track = track;
    result.trackLevel = level;
    result.timestamp = start;
    return result;
}

// By track, then level, then start; equal timings are equivalent.
TEST(ClipOrder, OrdersTimingsByTrackLevelAndStart)
{
    struct Row
    {
        Timeline::ClipTiming a;
        Timeline::ClipTiming b;
        // The expected answers for (a, b) and for (b, a). Both false means that the two are
        // equivalent, as a strict weak ordering for std::sort requires of equal timings.
        bool aFirst;
        bool bFirst;
    };
    Row const rows[] = {
        {timing(16, 0, 9000), timing(32, 0, 0), true, false},
        {timing(32, 0, 0), timing(32, 1, 0), true, false},
        {timing(32, 2, 0), timing(32, 1, 5000), false, true},
        {timing(80, 0, 100), timing(80, 0, 200), true, false},
        {timing(80, 0, 100), timing(80, 0, 100), false, false},
    };
    for (Row const& row : rows)
    {
        EXPECT_EQ(ClipTimingOrder()(row.a, row.b), row.aFirst);
        EXPECT_EQ(ClipTimingOrder()(row.b, row.a), row.bFirst);
    }
    // Here the start alone counts: 100 on track 96 precedes 200 on track 16, and two starts of 200
    // are equivalent whatever their tracks.
    EXPECT_TRUE(ClipTimestampOrder()(timing(96, 3, 100), timing(16, 0, 200)));
    EXPECT_FALSE(ClipTimestampOrder()(timing(16, 0, 200), timing(96, 3, 200)));
}

TEST(ClipOrder, SortsTheClipsOfADocumentByTheirTimings)
{
    Timeline::Clip late;
    Timeline::Clip overlay;
    Timeline::Clip early;
    Timeline::Clip upper;
    Timeline::Object document;
    document.clips[&late] = timing(16, 0, 8000);
    document.clips[&overlay] = timing(32, 0, 0);
    document.clips[&early] = timing(16, 0, 0);
    document.clips[&upper] = timing(32, 1, 0);
    std::vector<Timeline::Clip const*> clips{&upper, &overlay, &late, &early};
    // The comparator gets clip pointers and takes their timings from the document. Track 16 comes
    // first with starts 0 and 8000, then track 32 with levels 0 and 1.
    std::sort(clips.begin(), clips.end(), ClipOrder(&document));
    EXPECT_EQ(clips, (std::vector<Timeline::Clip const*>{&early, &late, &overlay, &upper}));

    // Anything with a timing, through an accessor.
    std::vector<int> starts{3000, 1000, 2000};
    ClipOrderT<int, ClipTimestampOrder> const byStart([](int start) { return timing(16, 0, start); });
    std::sort(starts.begin(), starts.end(), byStart);
    EXPECT_EQ(starts, (std::vector<int>{1000, 2000, 3000}));
    // An empty accessor is accepted at construction; the first comparison throws.
    ClipOrderT<int, ClipTimestampOrder> const noAccessor{ClipOrderT<int, ClipTimestampOrder>::Accessor()};
    EXPECT_THROW(noAccessor(1, 2), boost::bad_function_call);
}

} // namespace
