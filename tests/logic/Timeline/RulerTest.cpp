#include "RecordingArchive.h"
#include "TestWaits.h"

#include "BeatDetection/Object.h"
#include "Connection/Synchronizer.h"
#include "Ruler/Controller.h"
#include "Ruler/View.h"
#include "Selection/View.h"
#include "Timeline/Clip.h"
#include "Timeline/Details/ClipViewBase.h"
#include "Timeline/Details/ObjectViewBase.h"
#include "Timeline/Object.h"
#include "Types/Image.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Marks = std::map<long long, bool>;
using Beats = std::map<long long, double>;
using Texts = std::vector<std::string>;

// Owns the test's timelines, as the timeline controller does.
class TimelineOwner : public Timeline::ObjectView
{
public:
    TimelineOwner()
        : Message::Details::Agent("TimelineOwner")
    {
    }
};

// Owns the test's clips, as their clip engines do.
class ClipOwner : public Timeline::ClipView
{
public:
    ClipOwner()
        : Message::Details::Agent("ClipOwner")
    {
    }
};

// Selects clips, as the timeline editor does.
class ClipSelector : public Selection::View<Timeline::Clip>
{
public:
    ClipSelector()
        : Message::Details::Agent("ClipSelector")
    {
    }
};

// Offers the ruler object, as the timeline widget does, and counts the controller's updates.
class RulerWatcher : public Ruler::View
{
public:
    RulerWatcher()
        : Message::Details::Agent("RulerWatcher")
    {
    }

    int updates = 0;

protected:
    void rulerChanged(Ruler::Object const*, Ruler::Object const*) override
    {
        ++updates;
    }
};

// A clip at 10 s that plays 5 s of a 10 s source from 2 s on, at speed 1.
Timeline::ClipTiming playedPart()
{
    Timeline::ClipTiming timing;
    timing.track = 96;
    timing.timestamp = 10000;
    timing.sourceDuration = 10000;
    timing.sourcePosition = 2000;
    timing.duration = 5000;
    return timing;
}

// A running ruler controller with one timeline, a ruler object and clips that the test puts
// into the timeline. Rhythms with an interval of 0 pass the interval filter unchanged.
class RulerBeats : public testing::Test
{
protected:
    RulerBeats()
    {
        timelines.doAdd(&timeline, true);
        Ruler::View::SetterChain offer(watcher, &ruler, false);
    }

    // A new clip of the timeline with the rhythm, not yet placed.
    Timeline::Clip* makeClip(BeatDetection::Object const* rhythm, long long sourceDuration = 10000)
    {
        Timeline::Clip* const clip = &clipRecords.emplace_back();
        clip->timeline = &timeline;
        clip->sourceDuration = sourceDuration;
        clip->rhythm = rhythm;
        clips.doAdd(clip, true);
        return clip;
    }

    BeatDetection::Object* makeRhythm(Beats const& beats, long long interval = 0)
    {
        BeatDetection::Object* const rhythm = &rhythms.emplace_back();
        rhythm->interval = interval;
        rhythm->beats = beats;
        return rhythm;
    }

    void place(Timeline::Clip const* clip, Timeline::ClipTiming const& timing)
    {
        Timeline::ObjectView::SetterChain edit(timelines, &timeline);
        edit->clips[clip] = timing;
    }

    void setRhythm(Timeline::Clip const* clip, BeatDetection::Object const* rhythm)
    {
        Timeline::ClipView::SetterChain edit(clips, clip);
        edit->rhythm = rhythm;
    }

    // The marks of the next update.
    Marks marksAfterUpdate()
    {
        int const before = watcher.updates;
        EXPECT_TRUE(waitUntil([&] { return watcher.updates > before; }));
        return ruler.beats;
    }

    Connection::Synchronizer synchronizer;
    std::deque<BeatDetection::Object> rhythms;
    std::deque<Timeline::Clip> clipRecords;
    Timeline::Object timeline;
    Ruler::Object ruler;
    TimelineOwner timelines;
    ClipOwner clips;
    ClipSelector selector;
    Ruler::Controller controller;
    RulerWatcher watcher;
};

TEST_F(RulerBeats, TheControllerOwnsTheOfferedRulerObject)
{
    ASSERT_TRUE(watcher.rulerIsObserved(&ruler));
    EXPECT_FALSE(watcher.rulerIsOwned(&ruler));

    int const before = watcher.updates;
    {
        Ruler::View::SetterChain edit(watcher, &ruler);
        edit->beats = {{5, true}};
    }
    EXPECT_EQ(watcher.updates, before + 1) << "the owner answers the change request at once";
    EXPECT_EQ(ruler.beats, (Marks{{5, true}}));
}

struct PlacementCase
{
    char const* name;
    long long interval;
    Beats beats;
    long long clipSourceDuration;
    Timeline::ClipTiming timing;
    Marks marks;
};

void PrintTo(PlacementCase const& testCase, std::ostream* stream)
{
    *stream << testCase.name;
}

Timeline::ClipTiming withSource(long long sourceDuration, long long sourcePosition, long long duration)
{
    Timeline::ClipTiming timing = playedPart();
    timing.sourceDuration = sourceDuration;
    timing.sourcePosition = sourcePosition;
    timing.duration = duration;
    return timing;
}

Beats const exampleBeats{{1500000, 1.0}, {2500000, 1.0}, {6900000, 1.0}, {7000000, 1.0}};

// The played part of the source is [start, start + length) at the clip's speed; the beat at
// its end is left out.
std::vector<PlacementCase> const placementCases{
    {"SpeedOne", 0, exampleBeats, 10000, playedPart(), {{10500, false}, {14900, false}}},
    {"DoubleSpeed", 0, exampleBeats, 20000, withSource(10000, 1000, 2500), {{10250, false}, {12450, false}}},
    {"HalfSpeed", 0, exampleBeats, 10000, withSource(20000, 4000, 10000), {{11000, false}, {19800, false}}},
    // A damaged project: a source length that is not positive plays at speed 1.
    {"ClipWithoutSourceLength", 0, exampleBeats, 0, playedPart(), {{10500, false}, {14900, false}}},
    {"TimingWithoutSourceLength", 0, exampleBeats, 10000, withSource(0, 2000, 5000),
        {{10500, false}, {14900, false}}},
    {"NegativeSourceLength", 0, exampleBeats, -20000, playedPart(), {{10500, false}, {14900, false}}},
    // An interval of 1 s keeps the strongest beat of the first second and adds nothing.
    {"FilteredByTheInterval", 1000, {{2100000, 0.5}, {2300000, 0.9}, {3000000, 0.1}}, 10000, playedPart(),
        {{10300, false}}},
    {"NoBeats", 0, {}, 10000, playedPart(), {}},
};

class RulerPlacement
    : public RulerBeats
    , public testing::WithParamInterface<PlacementCase>
{
};

TEST_P(RulerPlacement, MarksTheBeatsOfThePlayedPartAtTimelineTime)
{
    PlacementCase const& testCase = GetParam();
    Timeline::Clip const* const clip = makeClip(makeRhythm(testCase.beats, testCase.interval),
        testCase.clipSourceDuration);
    place(clip, testCase.timing);

    EXPECT_EQ(marksAfterUpdate(), testCase.marks);
}

INSTANTIATE_TEST_SUITE_P(Cases, RulerPlacement, testing::ValuesIn(placementCases),
    [](testing::TestParamInfo<PlacementCase> const& info) { return std::string(info.param.name); });

TEST_F(RulerBeats, ExcludedClipsLoseTheirMarksUntilAnEmptySetShowsThemAgain)
{
    Timeline::Clip const* const dragged = makeClip(makeRhythm(exampleBeats));
    Timeline::Clip const* const other = makeClip(makeRhythm({{3000000, 1.0}}));
    place(dragged, playedPart());
    place(other, playedPart());
    Marks const all{{10500, false}, {11000, false}, {14900, false}};
    ASSERT_EQ(marksAfterUpdate(), all);

    watcher.excludeBeatsOfClips(&ruler, {dragged});
    EXPECT_EQ(marksAfterUpdate(), (Marks{{11000, false}}));

    watcher.excludeBeatsOfClips(&ruler, {});
    EXPECT_EQ(marksAfterUpdate(), all);
}

TEST_F(RulerBeats, SharedMillisecondIsSelectedWhicheverOfTheTwoClipsIsSelected)
{
    Timeline::Clip const* const first = makeClip(makeRhythm({{2500000, 1.0}, {3000000, 1.0}}));
    Timeline::Clip const* const second = makeClip(makeRhythm({{2500000, 1.0}, {4000000, 1.0}}));
    place(first, playedPart());
    place(second, playedPart());
    ASSERT_EQ(marksAfterUpdate(), (Marks{{10500, false}, {11000, false}, {12000, false}}));

    selector.selectionChange().select(first);
    EXPECT_EQ(marksAfterUpdate(), (Marks{{10500, true}, {11000, true}, {12000, false}}));

    selector.selectionChange().unselect(first).select(second);
    EXPECT_EQ(marksAfterUpdate(), (Marks{{10500, true}, {11000, false}, {12000, true}}));

    selector.selectionChange().unselect(second);
    EXPECT_EQ(marksAfterUpdate(), (Marks{{10500, false}, {11000, false}, {12000, false}}));
}

TEST_F(RulerBeats, RemovedRhythmDropsTheMarksAndANewOneBringsThemBack)
{
    BeatDetection::Object const* const rhythm = makeRhythm(exampleBeats);
    Timeline::Clip const* const clip = makeClip(rhythm);
    place(clip, playedPart());
    ASSERT_EQ(marksAfterUpdate().size(), 2u);

    setRhythm(clip, nullptr);
    EXPECT_TRUE(marksAfterUpdate().empty());

    setRhythm(clip, makeRhythm({{3000000, 1.0}}));
    EXPECT_EQ(marksAfterUpdate(), (Marks{{11000, false}}));
}

// A clip's new picture (they come one by one for a long timeline) works out no marks: no update
// reaches the ruler, whose views rebuild their snapping anchors on each. Any other change of the
// clip does, the picture with it included.
TEST_F(RulerBeats, ANewPictureOfAClipAloneUpdatesNothing)
{
    Timeline::Clip const* const clip = makeClip(makeRhythm(exampleBeats));
    place(clip, playedPart());
    Marks const marks = marksAfterUpdate();
    ASSERT_EQ(marks, (Marks{{10500, false}, {14900, false}}));
    Types::Image const first;
    Types::Image const second;
    struct Row
    {
        char const* name;
        std::function<void(Timeline::Clip&)> edit;
        int updates;
    };
    Row const rows[] = {
        {"a picture", [&](Timeline::Clip& edited) { edited.preview = &first; }, 0},
        {"another picture", [&](Timeline::Clip& edited) { edited.preview = &second; }, 0},
        {"a picture and a volume", [&](Timeline::Clip& edited) { edited.preview = &first; edited.volume = 50; }, 1},
        {"a volume alone", [](Timeline::Clip& edited) { edited.volume = 70; }, 1},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        int const before = watcher.updates;
        {
            Timeline::ClipView::SetterChain edit(clips, clip);
            row.edit(*edit);
        }
        pumpAWhile();
        EXPECT_EQ(watcher.updates - before, row.updates);
        EXPECT_EQ(ruler.beats, marks);
    }
}

TEST_F(RulerBeats, ClipThatLeavesTheTimelineTakesItsMarks)
{
    Timeline::Clip const* const leaving = makeClip(makeRhythm(exampleBeats));
    Timeline::Clip const* const staying = makeClip(makeRhythm({{3000000, 1.0}}));
    place(leaving, playedPart());
    place(staying, playedPart());
    ASSERT_EQ(marksAfterUpdate().size(), 3u);

    {
        Timeline::ObjectView::SetterChain edit(timelines, &timeline);
        edit->clips.erase(leaving);
    }
    EXPECT_EQ(marksAfterUpdate(), (Marks{{11000, false}}));
}

TEST_F(RulerBeats, RemovedTimelineTakesTheMarksOfItsClips)
{
    place(makeClip(makeRhythm(exampleBeats)), playedPart());
    ASSERT_EQ(marksAfterUpdate().size(), 2u);

    timelines.doRemove(&timeline);
    EXPECT_TRUE(marksAfterUpdate().empty());
}

// A damaged project: the clip names no timeline, or one that does not list it. Such a clip
// has no marks, and the other clips keep theirs.
TEST_F(RulerBeats, ClipOutsideItsOwnTimelineHasNoMarks)
{
    Timeline::Object elsewhere;
    Timeline::Object const* const damagedTimelines[] = {nullptr, &elsewhere};
    for (Timeline::Object const* damagedTimeline : damagedTimelines)
    {
        SCOPED_TRACE(damagedTimeline == nullptr ? "no timeline" : "a timeline that does not list the clip");
        Timeline::Clip* const damaged = makeClip(makeRhythm(exampleBeats));
        damaged->timeline = damagedTimeline;
        Timeline::Clip const* const healthy = makeClip(makeRhythm({{3000000, 1.0}}));
        place(damaged, playedPart());
        place(healthy, playedPart());

        EXPECT_EQ(marksAfterUpdate(), (Marks{{11000, false}}));

        Timeline::ObjectView::SetterChain edit(timelines, &timeline);
        edit->clips.clear();
    }
}

TEST(RulerRecord, MarksAreLoggedButNeverArchived)
{
    Ruler::Object ruler;
    ruler.beats = {{10500, true}, {14900, false}};

    SerializeTest::Recording const tokens = SerializeTest::writeArchive(&ruler);
    EXPECT_EQ(SerializeTest::describeBody(tokens, "Ruler::Object"), (Texts{"{Ruler::Object", "}"}));

    std::ostringstream dump;
    Serialize::ILogger::fullDump(dump, &ruler);
    EXPECT_NE(dump.str().find("beats: [(2)"), std::string::npos) << dump.str();
}

} // namespace
