/*
 * Tests how a view follows a timeline and the clips it lists: which callbacks come, in which
 * order, and what becomes observed and selectable. An owner holds the records and commits edits to
 * them, while a recording view turns each callback into a string in one log. Tests compare that
 * log with an expected list, so they pin the order of the callbacks as well as their arguments.
 * Most tests observe the timeline, clear the log, make one edit through the owner and then read
 * the log. The rest cover split requests sent through the message system, clip edits that a view
 * asks the owner to make, and the track comparison of two clip maps.
 */
#include "Composition/Object.h"
#include "Connection/Synchronizer.h"
#include "Message/Subscriber.h"
#include "Timeline/Clip.h"
#include "Timeline/ClipDifference.h"
#include "Timeline/Object.h"
#include "Timeline/SplitRequest.h"
#include "Timeline/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Timeline::Clip;
using ClipSet = std::set<Clip const*>;

// Names the records of a test in the recorded callbacks; "x" for any other record (the
// empty and old values the framework passes).
class Names
{
public:
    // Records are known by address alone, so any record type can be named. Adding the same address
    // again replaces its name. The views keep a reference to this object, so a name added after a
    // view was built still shows in its log.
    void add(void const* record, std::string name)
    {
        m_names[record] = std::move(name);
    }

    // Null is told apart from an unnamed record, so an expected string can say that there was no
    // previous composition. The lookup inserts nothing.
    std::string operator()(void const* record) const
    {
        if (record == nullptr)
            return "null";
        auto const entry = m_names.find(record);
        return entry == m_names.end() ? "x" : entry->second;
    }

private:
    std::map<void const*, std::string> m_names;
};

// Owns timelines and clips the way the timeline controller and the clip engines do, and keeps
// the values of the clip change requests it answers.
class RecordOwner
    : public Timeline::Details::ObjectViewBase
    , public Timeline::Details::ClipViewBase
{
public:
    // The agent is a virtual base, so the most derived class has to initialize it. The same holds
    // for the other views and listeners here.
    explicit RecordOwner(std::string name)
        : Message::Details::Agent(std::move(name))
    {
    }

    void own(Timeline::Object* timeline)
    {
        // Added with true, a record counts as owned and not merely observed.
        Timeline::Details::ObjectViewBase::doAdd(timeline, true);
    }

    void own(Clip* clip)
    {
        Timeline::Details::ClipViewBase::doAdd(clip, true);
    }

    // The edit works on what the chain gives, and the chain ends with this function. Tests can
    // therefore read the resulting callbacks right after the call.
    template <class Edit>
    void change(Timeline::Object const* timeline, Edit edit)
    {
        Message::View<Timeline::Object>::SetterChain chain(*this, timeline);
        edit(*chain);
    }

    // Copies in order of arrival, so a test can still compare them once the request is over.
    std::vector<Clip> requestedValues;

protected:
    // The value is copied before the base class answers the request, so the record shows what was
    // asked for. The base call has to stay, since it is what makes the edit take effect on the
    // owned clip.
    void changeRequested(Clip* owned, Clip* value) override
    {
        requestedValues.push_back(*value);
        Timeline::Details::ClipViewBase::changeRequested(owned, value);
    }
};

// Records the callbacks of Timeline::View with the names of their arguments.
class RecordingView : public Timeline::View
{
public:
    // The names are kept by reference and must outlive the view.
    RecordingView(std::string name, Names const& names)
        : Message::Details::Agent(std::move(name))
        , n(names)
    {
    }

    using Selection::View<Clip>::selection;
    using Timeline::Details::ClipViewBase::clipChange;
    using Timeline::Details::ClipViewBase::clipIsObserved;
    using Timeline::Details::ClipViewBase::clipIsOwned;
    using Timeline::Details::ObjectViewBase::timelineForget;
    using Timeline::Details::ObjectViewBase::timelineObserve;

    void own(Clip* clip)
    {
        Timeline::Details::ClipViewBase::doAdd(clip, true);
    }

    // One log for all kinds of callback, which is what lets a test check how clip, selection and
    // timeline callbacks follow one another.
    Calls calls;

protected:
    using Timeline::View::timelineChanged;

    // The base class runs first, because it is what follows the clips and reports the composition.
    // Their entries therefore stand before this one in the log. Recording first would turn the
    // expected order around.
    void timelineChanged(Timeline::Object const* t, Timeline::Object const* old, Timeline::Object const* now) override
    {
        Timeline::View::timelineChanged(t, old, now);
        calls.push_back("timelineChanged(" + n(t) + ", old, new)");
    }

    void timelineChanged(Timeline::Object const* t, Timeline::Object const*) override
    {
        calls.push_back("timelineChanged(" + n(t) + ", old)");
    }

    void timelineChanged(Timeline::Object const* t) override
    {
        calls.push_back("timelineChanged(" + n(t) + ")");
    }

    void timelineChanged() override
    {
        calls.push_back("timelineChanged()");
    }

    // Recorded before the base class runs, so whatever the base call sets off is logged after this
    // entry. The removal callbacks and those for clips do the same.
    void timelineAdded(Timeline::Object const* t) override
    {
        calls.push_back("timelineAdded(" + n(t) + ")");
        Timeline::View::timelineAdded(t);
    }

    void timelineAdded() override
    {
        calls.push_back("timelineAdded()");
    }

    void timelineRemoved(Timeline::Object const* t) override
    {
        calls.push_back("timelineRemoved(" + n(t) + ")");
        Timeline::View::timelineRemoved(t);
    }

    void timelineRemoved() override
    {
        calls.push_back("timelineRemoved()");
    }

    // The part after the arrow is read from the timeline at the time of the call, not passed in.
    // When a timeline with composition X is forgotten the record still holds X, so the entry reads
    // "compositionChanged(T, X) -> X".
    void compositionChanged(Timeline::Object const* t, Composition::Object const* previous) override
    {
        calls.push_back("compositionChanged(" + n(t) + ", " + n(previous) + ") -> " + n(t->composition));
    }

    void clipAdded(Clip const* c) override
    {
        calls.push_back("clipAdded(" + n(c) + ")");
        Timeline::View::clipAdded(c);
    }

    void clipAdded() override
    {
        calls.push_back("clipAdded()");
    }

    void clipRemoved(Clip const* c) override
    {
        calls.push_back("clipRemoved(" + n(c) + ")");
        Timeline::View::clipRemoved(c);
    }

    void clipRemoved() override
    {
        calls.push_back("clipRemoved()");
    }

    // The old and new values are named by address too. A value that is the clip itself shows the
    // clip's name, and a separate old or empty value shows as x: "clipChanged(A, x, A)" is a
    // change whose new value is the record A.
    void clipChanged(Clip const* c, Clip const* old, Clip const* now) override
    {
        calls.push_back("clipChanged(" + n(c) + ", " + n(old) + ", " + n(now) + ")");
    }

    void clipChanged(Clip const* c, Clip const* old) override
    {
        calls.push_back("clipChanged(" + n(c) + ", " + n(old) + ")");
    }

    void clipChanged(Clip const* c) override
    {
        calls.push_back("clipChanged(" + n(c) + ")");
    }

    void clipChanged() override
    {
        calls.push_back("clipChanged()");
    }

    void selectableAdded(Clip const* c) override
    {
        calls.push_back("selectableAdded(" + n(c) + ")");
    }

    void selectableRemoved(Clip const* c) override
    {
        calls.push_back("selectableRemoved(" + n(c) + ")");
    }

private:
    Names const& n;
};

// Selects the clips that arrive in the change that makes them selectable, and records the
// selection's callbacks besides.
class SelectingView : public RecordingView
{
public:
    // The name is taken by reference because it is used twice. Only the agent built here counts;
    // the initializer in RecordingView is skipped when that class is a base.
    SelectingView(std::string const& name, Names const& names)
        : Message::Details::Agent(name)
        , RecordingView(name, names)
    {
    }

protected:
    // Replaces the recording override without calling it, so this view follows the clips itself
    // and logs no three-argument entry. The chain stays open through the loop, so the selections
    // join the change that makes the clips selectable. When nothing was listed before, as on first
    // observing, each listed clip counts as new.
    void timelineChanged(Timeline::Object const*, Timeline::Object const* old, Timeline::Object const* now) override
    {
        std::optional<Selection::View<Clip>::Chain> chain = followClips(old, now);
        for (auto const& entry : now->clips)
        {
            // followClips may give no chain, and then nothing can be selected. Clips the old value
            // already listed keep their selection state.
            if (chain && old->clips.count(entry.first) == 0)
                chain->select(entry.first);
        }
    }

    void selected(Clip const*, bool on) override
    {
        calls.push_back(on ? "selected" : "unselected");
    }

    void selectionChanged() override
    {
        calls.push_back("selectionChanged()");
    }
};

// Hears the split requests about the timelines it subscribes to.
class SplitListener : public Message::Subscriber<Timeline::SplitRequest>
{
public:
    explicit SplitListener(std::string name)
        : Message::Details::Agent(std::move(name))
    {
    }

    // Target and splits are copied out, so the request need not live on after the call.
    void notify(Timeline::SplitRequest const& request) override
    {
        requests.emplace_back(request.target, request.splits);
    }

    std::vector<std::pair<Timeline::Object const*, std::map<Clip const*, long long>>> requests;
};

// A view that only publishes; the derived classes of the program fill the requests.
class Splitter : public Timeline::View
{
public:
    Splitter()
        : Message::Details::Agent("splitter")
    {
    }
};

// The entries for a clip a view begins to observe. The change runs from an empty value, x, to the
// clip. The two-argument form is missing, as it comes only when a clip already held changes.
Calls arrivalOf(std::string const& clip)
{
    return {"clipAdded(" + clip + ")", "clipAdded()", "clipChanged(" + clip + ", x, " + clip + ")",
        "clipChanged(" + clip + ")", "clipChanged()"};
}

// The mirror of an arrival: the change to the empty value comes first and the removal last, so the
// clip is still reported as changed before it is gone.
Calls leavingOf(std::string const& clip)
{
    return {"clipChanged(" + clip + ", " + clip + ", x)", "clipChanged(" + clip + ")", "clipChanged()",
        "clipRemoved(" + clip + ")", "clipRemoved()"};
}

// Flattens the groups into one list, in the order given, to match the flat log.
Calls joined(std::vector<Calls> const& parts)
{
    Calls all;
    for (Calls const& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A timeline already observed gives all four forms when it changes. On observing and forgetting,
// the tests expect the list without the two-argument form.
Calls const changeOfTheTimeline = {"timelineChanged(T, old, new)", "timelineChanged(T, old)", "timelineChanged(T)",
    "timelineChanged()"};

// Every clip gets the same track and a length of 1000, so clips at 0 and 1000 lie end to end.
Timeline::ClipTiming timingAt(long long timestamp)
{
    Timeline::ClipTiming timing;
    timing.track = 16;
    timing.timestamp = timestamp;
    timing.duration = 1000;
    timing.sourceDuration = 1000;
    return timing;
}

// A timeline owned as the controller owns it, with clips owned as their engines own them.
// The clips lie in one array: A below N below B in pointer order.
class TimelineViewTest : public testing::Test
{
protected:
    TimelineViewTest()
        : owner("owner")
        , view("view", names)
    {
        names.add(&timeline, "T");
        names.add(a, "A");
        names.add(n, "N");
        names.add(b, "B");
        names.add(&x, "X");
        names.add(&y, "Y");
        for (Clip& clip : clips)
        {
            // N points to the timeline as well but is not listed in it. The view goes by the
            // timeline's list, so N stays unobserved until a test adds it.
            clip.timeline = &timeline;
            owner.own(&clip);
        }
        // Written directly, which is fine only because no view observes the timeline yet. Later
        // edits go through the owner so that the view hears of them.
        timeline.clips[a] = timingAt(0);
        timeline.clips[b] = timingAt(1000);
        owner.own(&timeline);
    }

    // Members are built in this order and destroyed in reverse. Standing first, the synchronizer
    // exists before the owner and the view and outlasts them.
    Connection::Synchronizer synchronizer;
    Names names;
    // Elements of one array have a defined address order, which the expected callback lists depend
    // on. Separate members or locals would not show that order as plainly.
    Clip clips[3];
    Clip* const a = &clips[0];
    Clip* const n = &clips[1];
    Clip* const b = &clips[2];
    Composition::Object x;
    Composition::Object y;
    Timeline::Object timeline;
    // Declared after the records it owns, and the view after the owner, so the view goes first,
    // then the owner, then the records.
    RecordOwner owner;
    RecordingView view;
};

// The two-argument timeline form is absent because there is no earlier value to report. N is not
// listed, so it gives no entry.
TEST_F(TimelineViewTest, ObservingATimelineObservesItsClipsInPointerOrderFirst)
{
    view.timelineObserve(&timeline);

    EXPECT_EQ(view.calls,
        joined({{"timelineAdded(T)", "timelineAdded()"}, arrivalOf("A"), arrivalOf("B"),
            {"selectableAdded(A)", "selectableAdded(B)", "timelineChanged(T, old, new)", "timelineChanged(T)",
                "timelineChanged()"}}));
    EXPECT_TRUE(view.clipIsObserved(a));
    EXPECT_FALSE(view.clipIsOwned(a));
    EXPECT_TRUE(view.clipIsObserved(b));
    EXPECT_FALSE(view.clipIsObserved(n));
    EXPECT_EQ(view.selection().selectable, (ClipSet{a, b}));
}

// The composition is set before the view observes, so the view never saw it change. It is still
// reported, as coming from null.
TEST_F(TimelineViewTest, ObservingReportsTheCompositionWithoutAPreviousOne)
{
    owner.change(&timeline, [this](Timeline::Object& t) { t.composition = &x; });
    view.timelineObserve(&timeline);

    EXPECT_EQ(view.calls,
        joined({{"timelineAdded(T)", "timelineAdded()"}, arrivalOf("A"), arrivalOf("B"),
            {"selectableAdded(A)", "selectableAdded(B)", "compositionChanged(T, null) -> X",
                "timelineChanged(T, old, new)", "timelineChanged(T)", "timelineChanged()"}}));
}

// N lies below B, so the arrival of N is logged before B leaves, although the edit erases B first.
// A is listed before and after and gives no entry. The selectable changes follow once the clip
// callbacks are done.
TEST_F(TimelineViewTest, AChangeThatSwapsClipsFollowsThemInPointerOrder)
{
    view.timelineObserve(&timeline);
    view.calls.clear();

    owner.change(&timeline, [this](Timeline::Object& t) {
        t.clips.erase(b);
        t.clips[n] = timingAt(1000);
    });

    EXPECT_EQ(view.calls,
        joined({arrivalOf("N"), leavingOf("B"), {"selectableAdded(N)", "selectableRemoved(B)"},
            changeOfTheTimeline}));
    EXPECT_TRUE(view.clipIsObserved(n));
    EXPECT_FALSE(view.clipIsObserved(b));
    EXPECT_EQ(view.selection().selectable, (ClipSet{a, n}));
}

// The clip stays a key of the map and only its timing changes, so neither the observed nor the
// selectable clips differ.
TEST_F(TimelineViewTest, MovingAClipGivesNoClipCallbacks)
{
    view.timelineObserve(&timeline);
    view.calls.clear();

    owner.change(&timeline, [this](Timeline::Object& t) { t.clips.at(a).timestamp = 5000; });

    EXPECT_EQ(view.calls, changeOfTheTimeline);
    EXPECT_EQ(view.selection().selectable, (ClipSet{a, b}));
    EXPECT_EQ(timeline.clips.at(a).timestamp, 5000);
}

TEST_F(TimelineViewTest, ANewCompositionIsReportedWithThePreviousOne)
{
    owner.change(&timeline, [this](Timeline::Object& t) { t.composition = &x; });
    view.timelineObserve(&timeline);
    view.calls.clear();

    owner.change(&timeline, [this](Timeline::Object& t) { t.composition = &y; });
    EXPECT_EQ(view.calls, joined({{"compositionChanged(T, X) -> Y"}, changeOfTheTimeline}));

    view.calls.clear();
    owner.change(&timeline, [](Timeline::Object& t) { t.composition = nullptr; });
    EXPECT_EQ(view.calls, joined({{"compositionChanged(T, Y) -> null"}, changeOfTheTimeline}));
}

// The order is that of observing, with the timeline's own removal at the very end: clips,
// selectable clips, composition, timeline change, removal.
TEST_F(TimelineViewTest, ForgettingATimelineForgetsItsClips)
{
    owner.change(&timeline, [this](Timeline::Object& t) { t.composition = &x; });
    view.timelineObserve(&timeline);
    view.calls.clear();

    view.timelineForget(&timeline);

    EXPECT_EQ(view.calls,
        joined({leavingOf("A"), leavingOf("B"),
            {"selectableRemoved(A)", "selectableRemoved(B)", "compositionChanged(T, X) -> X",
                "timelineChanged(T, old, new)", "timelineChanged(T)", "timelineChanged()", "timelineRemoved(T)",
                "timelineRemoved()"}}));
    EXPECT_FALSE(view.clipIsObserved(a));
    EXPECT_FALSE(view.clipIsObserved(b));
    EXPECT_TRUE(view.selection().selectable.empty());

    // The view hears nothing more of the timeline or its clips.
    view.calls.clear();
    owner.change(&timeline, [this](Timeline::Object& t) { t.clips.erase(a); });
    EXPECT_TRUE(view.calls.empty());
}

// O is held by the view before it observes the timeline. Observing therefore gives no arrival for
// O, but O still becomes selectable because the timeline lists it.
TEST_F(TimelineViewTest, AViewKeepsTheClipsItOwns)
{
    Clip own;
    own.timeline = &timeline;
    names.add(&own, "O");
    view.own(&own);
    owner.change(&timeline, [&](Timeline::Object& t) {
        t.clips.erase(b);
        t.clips[&own] = timingAt(1000);
    });
    // Drops what owning O may have logged, so only observing is checked.
    view.calls.clear();

    view.timelineObserve(&timeline);
    // O is a local outside the array, so its place relative to A can differ between builds, and
    // with it the order of the two selectable entries.
    bool const ownFirst = &own < a;
    Calls const selectables = ownFirst ? Calls{"selectableAdded(O)", "selectableAdded(A)"}
                                       : Calls{"selectableAdded(A)", "selectableAdded(O)"};
    EXPECT_EQ(view.calls,
        joined({{"timelineAdded(T)", "timelineAdded()"}, arrivalOf("A"), selectables,
            {"timelineChanged(T, old, new)", "timelineChanged(T)", "timelineChanged()"}}));
    EXPECT_EQ(view.selection().selectable, (ClipSet{a, &own}));

    view.calls.clear();
    view.timelineForget(&timeline);
    EXPECT_TRUE(view.clipIsOwned(&own));
    EXPECT_FALSE(view.clipIsObserved(a));
    // Counting entries needs no knowledge of where O falls in the order. A is released with the
    // timeline, while O stays because ownership does not depend on observing.
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "clipRemoved(O)"), 0);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "clipRemoved(A)"), 1);
    EXPECT_TRUE(view.selection().selectable.empty());
}

// A document from outside may hold a null clip; the view follows only real clips.
TEST_F(TimelineViewTest, ANullClipIsSkipped)
{
    // The null entry has a timing like any other, yet the log must equal that of a timeline
    // without it.
    owner.change(&timeline, [](Timeline::Object& t) { t.clips[nullptr] = timingAt(3000); });
    view.timelineObserve(&timeline);

    EXPECT_EQ(view.calls,
        joined({{"timelineAdded(T)", "timelineAdded()"}, arrivalOf("A"), arrivalOf("B"),
            {"selectableAdded(A)", "selectableAdded(B)", "timelineChanged(T, old, new)", "timelineChanged(T)",
                "timelineChanged()"}}));
    EXPECT_FALSE(view.clipIsObserved(nullptr));
    EXPECT_EQ(view.selection().selectable, (ClipSet{a, b}));

    // Removing the null entry is still a change of the timeline, so the four timeline entries come
    // and no clip or selection entry does.
    view.calls.clear();
    owner.change(&timeline, [](Timeline::Object& t) { t.clips.erase(nullptr); });
    EXPECT_EQ(view.calls, changeOfTheTimeline);
}

TEST_F(TimelineViewTest, SplitClipsPublishesOneRequestEvenWithoutClips)
{
    SplitListener toTheTimeline("to the timeline");
    toTheTimeline.subscribe(&timeline);
    SplitListener toAll("to all timelines");
    // Subscribing to null means hearing the requests about every timeline.
    toAll.subscribe(nullptr);
    Splitter splitter;

    // An empty map is still published, so a listener has to cope with a request that names no
    // clips.
    splitter.splitClips(&timeline, {});
    ASSERT_EQ(toTheTimeline.requests.size(), 1u);
    EXPECT_EQ(toTheTimeline.requests[0].first, &timeline);
    EXPECT_TRUE(toTheTimeline.requests[0].second.empty());
    ASSERT_EQ(toAll.requests.size(), 1u);
    EXPECT_EQ(toAll.requests[0].first, &timeline);

    // The splits must reach the listener unchanged, here 400 for A and 20 for B.
    std::map<Clip const*, long long> const splits = {{a, 400}, {b, 20}};
    splitter.splitClips(&timeline, splits);
    ASSERT_EQ(toTheTimeline.requests.size(), 2u);
    EXPECT_EQ(toTheTimeline.requests[1].second, splits);
    EXPECT_EQ(toAll.requests.size(), 2u);

    // A request about another timeline reaches only the subscribers of all timelines.
    Timeline::Object other;
    splitter.splitClips(&other, splits);
    EXPECT_EQ(toTheTimeline.requests.size(), 2u);
    ASSERT_EQ(toAll.requests.size(), 3u);
    EXPECT_EQ(toAll.requests[2].first, &other);
}

// Compares only the fields listed here. A field added to Clip goes unchecked by the tests below
// until it is added to this list.
bool sameFields(Clip const& one, Clip const& other)
{
    return one.timeline == other.timeline && one.type == other.type && one.name == other.name
        && one.preview == other.preview && one.overlay == other.overlay && one.file == other.file
        && one.pathOriginal == other.pathOriginal && one.pathStabilized == other.pathStabilized
        && one.volume == other.volume && one.transition == other.transition && one.range == other.range
        && one.rhythm == other.rhythm && one.broken == other.broken
        && one.unlimitedDuration == other.unlimitedDuration && one.sourceDuration == other.sourceDuration
        && one.effects == other.effects;
}

TEST_F(TimelineViewTest, ClipChangeWithoutEditsStillAsksTheOwnerOnce)
{
    // Values other than the defaults, so that a request carrying a fresh clip instead of a copy of
    // A would fail the comparison.
    a->type = Clip::VideoClip;
    a->volume = 70;
    a->sourceDuration = 8000;
    Clip const before(*a);
    view.timelineObserve(&timeline);
    view.calls.clear();

    // The chain is a temporary that ends with this statement, and its end sends the request. The
    // next line can therefore already count it.
    view.clipChange(a);

    ASSERT_EQ(owner.requestedValues.size(), 1u);
    EXPECT_TRUE(sameFields(owner.requestedValues[0], before));
    EXPECT_TRUE(sameFields(*a, before));
    EXPECT_EQ(view.calls, (Calls{"clipChanged(A, x, A)", "clipChanged(A, x)", "clipChanged(A)", "clipChanged()"}));
}

// Requests are counted through the whole test: the edits of B and A by the view make two, and the
// later edits must leave it at two.
TEST_F(TimelineViewTest, ClipChangeCommitsTheEditThroughTheOwner)
{
    view.timelineObserve(&timeline);
    view.calls.clear();

    view.clipChange(b)->volume = 35;
    EXPECT_EQ(b->volume, 35);
    EXPECT_EQ(a->volume, 100);
    ASSERT_EQ(owner.requestedValues.size(), 1u);

    // Without a clip the chain edits the lowest clip the view holds.
    view.clipChange(nullptr)->broken = true;
    // A is the lowest clip in the array, so it is the one edited, and B must stay as it was.
    EXPECT_TRUE(a->broken);
    EXPECT_FALSE(b->broken);

    // The owner takes its own edit at once and announces it.
    view.calls.clear();
    owner.clipChange(b)->volume = 20;
    EXPECT_EQ(b->volume, 20);
    EXPECT_EQ(owner.requestedValues.size(), 2u) << "no request for the owner's own edit";
    EXPECT_EQ(view.calls, (Calls{"clipChanged(B, x, B)", "clipChanged(B, x)", "clipChanged(B)", "clipChanged()"}));

    // A view that holds no clip has nothing to change.
    RecordingView empty("empty", names);
    // The chain must still give something to write to, but the write goes nowhere: no request is
    // sent and A keeps its volume of 100.
    empty.clipChange(nullptr)->volume = 1;
    EXPECT_EQ(owner.requestedValues.size(), 2u);
    EXPECT_EQ(a->volume, 100);
}

// Clips selected as they arrive come in the one change that lists them: the selection is
// reported once, never with the clips listed but not selected.
TEST_F(TimelineViewTest, ClipsSelectedAsTheyArriveComeInOneSelectionChange)
{
    SelectingView selecting("selecting", names);
    selecting.timelineObserve(&timeline);

    Calls reported;
    // A search at position 0 only matches a prefix. This keeps the selection entries and drops
    // those about clips and the timeline.
    std::copy_if(selecting.calls.begin(), selecting.calls.end(), std::back_inserter(reported),
                 [](std::string const& call) { return call.rfind("select", 0) == 0; });
    // Two clips are selected but the closing entry comes once, after both. A chain per clip would
    // report the selection twice.
    EXPECT_EQ(reported,
              (Calls{"selectableAdded(A)", "selectableAdded(B)", "selected", "selected", "selectionChanged()"}));
    EXPECT_EQ(selecting.selection().selected, (ClipSet{a, b}));
}

// Clips that stay, on their tracks or moved to others, and entries without a clip that stay,
// come or go: only a track change or an entry without a clip coming or going tells of tracks
// left or taken.
TEST(ClipDifference, TellsWhetherTheClipsBothHoldKeptTheirTracks)
{
    Clip first;
    Clip second;
    auto const at = [](int track, long long start) {
        Timeline::ClipTiming timing;
        timing.track = track;
        timing.timestamp = start;
        return timing;
    };
    // The starting point of most rows, each of which changes one thing, so a failing row points at
    // the rule it breaks.
    Timeline::Object::Clips const before{{&first, at(Timeline::VideoTrack, 0)}, {&second, at(Timeline::TitleTrack, 0)}};
    // A clip found in only one of the maps does not count, so the row where the second clip leaves
    // expects true. Moving it from 0 to 5000 on the title track also expects true, while the
    // overlay track at the same time 0 expects false. Entries with a null key are stricter: one
    // that comes or goes gives false.
    struct Case
    {
        char const* name;
        Timeline::Object::Clips old;
        Timeline::Object::Clips now;
        bool tracksKept;
    } const cases[] = {
        {"the same clips", before, before, true},
        {"a clip moved along its track",
         before,
         {{&first, at(Timeline::VideoTrack, 0)}, {&second, at(Timeline::TitleTrack, 5000)}},
         true},
        {"a clip moved to another track",
         before,
         {{&first, at(Timeline::VideoTrack, 0)}, {&second, at(Timeline::OverlayTrack, 0)}},
         false},
        {"a clip left", before, {{&first, at(Timeline::VideoTrack, 0)}}, true},
        {"an entry without a clip stayed",
         {{nullptr, at(Timeline::MusicTrack, 0)}},
         {{nullptr, at(Timeline::MusicTrack, 0)}},
         true},
        {"an entry without a clip changed tracks",
         {{nullptr, at(Timeline::MusicTrack, 0)}},
         {{nullptr, at(Timeline::TitleTrack, 0)}},
         false},
        {"an entry without a clip came", before,
         {{nullptr, at(Timeline::MusicTrack, 0)}, {&first, at(Timeline::VideoTrack, 0)},
          {&second, at(Timeline::TitleTrack, 0)}},
         false},
        {"an entry without a clip went", {{nullptr, at(Timeline::MusicTrack, 0)}}, {}, false},
    };
    // The row's name is added to the failure message, since all rows share this one check.
    for (Case const& c : cases)
        EXPECT_EQ(Timeline::ClipDifference::between(c.old, c.now).tracksKept, c.tracksKept) << c.name;
}

} // namespace
