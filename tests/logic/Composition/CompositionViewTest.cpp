/*
 * Checks which callbacks a composition view makes, and in what order, while it follows, tracks and
 * leaves compositions. The fixture's owner holds the records and edits them; a RecordingView
 * observes the composition and turns each callback into a string, with Names translating addresses
 * into short labels. A typical test observes, clears the recorded calls, makes one change through
 * the owner and compares the whole list, so an extra, missing or misplaced callback fails it.
 * Callbacks arrive during the call that causes them, which is why no test waits for events.
 */
#include "Composition/View.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Names the records of a test in the recorded callbacks.
class Names
{
public:
    // Adding the same address again replaces its name.
    void add(void const* record, std::string name)
    {
        m_names[record] = std::move(name);
    }

    std::string operator()(void const* record) const
    {
        auto const entry = m_names.find(record);
        // An unnamed record becomes "?", so an unexpected callback shows up as a readable mismatch
        // in the call list.
        return entry == m_names.end() ? "?" : entry->second;
    }

private:
    std::map<void const*, std::string> m_names;
};

// A composition view that can also own and change records of each of its five types.
class Participant : public Composition::View
{
public:
    explicit Participant(std::string name)
        : Message::Details::Agent(std::move(name))
    {
    }

    // Makes this participant the owner of the caller's record, which isOwned then confirms. The
    // tests pass members and locals, so the record's lifetime stays with the caller.
    template <class T>
    void own(T* record)
    {
        viewOf<T>().doAdd(record, true);
    }

    template <class T>
    void drop(T const* record)
    {
        viewOf<T>().doRemove(record);
    }

    // The edit goes through a setter chain that ends with this function. By the time it returns,
    // the views that follow the record have had their callbacks, so a test can compare call lists
    // on the next line.
    template <class T, class Edit>
    void change(T const* record, Edit edit)
    {
        typename Message::View<T>::SetterChain chain(viewOf<T>(), record);
        edit(*chain);
    }

    // A record counts as owned when its entry in the map has a non-null value. A record that is
    // merely followed has an entry with null: after observing the fixture's composition, the view
    // holds the marker but does not own it.
    template <class T>
    bool isOwned(T const* record)
    {
        auto const entry = viewOf<T>().records.find(record);
        return entry != viewOf<T>().records.end() && entry->second != nullptr;
    }

    // True for owned and followed records alike, since only the presence of the key counts.
    template <class T>
    bool isHeld(T const* record)
    {
        return viewOf<T>().records.count(record) != 0;
    }

    using Composition::View::compositionForget;
    using Composition::View::compositionObserve;
    using Composition::View::markerParents;
    using Composition::View::rangeParents;
    using Composition::View::videoParents;

private:
    // Picks the Message::View base for one record type. Each of the five bases brings its own
    // doAdd, doRemove and records, so using those names without choosing a base would be
    // ambiguous. A type without such a base does not compile.
    template <class T>
    Message::View<T>& viewOf()
    {
        return *this;
    }
};

// Records every callback of Composition::View with the names of its arguments.
class RecordingView : public Participant
{
public:
    // Keeps a reference to the names, not a copy. A test can therefore name a record after the
    // view exists, but the names must outlive the view.
    RecordingView(std::string name, Names const& names)
        : Participant(std::move(name))
        , n(names)
    {
    }

    // One list for all record types, so the order between, say, marker and range callbacks is
    // checked too.
    Calls calls;

protected:
    void compositionAdded(Composition::Object const* c) override
    {
        // Recorded before forwarding, so that callbacks the base makes from inside its own handler
        // land after this entry. Forwarding first would reverse the nesting in the list.
        calls.push_back("compositionAdded(" + n(c) + ")");
        Participant::compositionAdded(c);
    }

    void compositionRemoved(Composition::Object const* c) override
    {
        calls.push_back("compositionRemoved(" + n(c) + ")");
        Participant::compositionRemoved(c);
    }

    void compositionChanged(Composition::Object const* c, Composition::Object const*) override
    {
        calls.push_back("compositionChanged(" + n(c) + ", old)");
    }

    // No expected list below contains an "old, new" entry, for this or the other record types. A
    // call to such an overload would therefore fail the comparisons.
    void compositionChanged(Composition::Object const* c, Composition::Object const*, Composition::Object const*) override
    {
        calls.push_back("compositionChanged(" + n(c) + ", old, new)");
    }

    void compositionChanged(Composition::Object const* c) override
    {
        calls.push_back("compositionChanged(" + n(c) + ")");
    }

    void compositionAdded() override
    {
        calls.push_back("compositionAdded()");
    }

    void compositionRemoved() override
    {
        calls.push_back("compositionRemoved()");
    }

    void compositionChanged() override
    {
        calls.push_back("compositionChanged()");
    }

    // This overload takes the composition, not the marker. "markerChanged(C)" reports on the main
    // marker of composition C, while "markerChanged(M)" from the overload further down reports on
    // marker M itself. Ranges, videos and audios are told apart the same way.
    void markerChanged(Composition::Object const* c) override
    {
        calls.push_back("markerChanged(" + n(c) + ")");
        Participant::markerChanged(c);
    }

    void rangeChanged(Composition::Object const* c) override
    {
        calls.push_back("rangeChanged(" + n(c) + ")");
        Participant::rangeChanged(c);
    }

    void videoChanged(Composition::Object const* c) override
    {
        calls.push_back("videoChanged(" + n(c) + ")");
        Participant::videoChanged(c);
    }

    void audioChanged(Composition::Object const* c) override
    {
        calls.push_back("audioChanged(" + n(c) + ")");
        Participant::audioChanged(c);
    }

    void markerChanged() override
    {
        calls.push_back("markerChanged()");
    }

    void rangeChanged() override
    {
        calls.push_back("rangeChanged()");
    }

    void videoChanged() override
    {
        calls.push_back("videoChanged()");
    }

    void audioChanged() override
    {
        calls.push_back("audioChanged()");
    }

    void markerAdded(Composition::Marker const* m) override
    {
        calls.push_back("markerAdded(" + n(m) + ")");
    }

    void markerRemoved(Composition::Marker const* m) override
    {
        calls.push_back("markerRemoved(" + n(m) + ")");
    }

    void markerChanged(Composition::Marker const* m) override
    {
        calls.push_back("markerChanged(" + n(m) + ")");
    }

    // The earlier state is written as the fixed word "old", because the tests give it no name to
    // look up.
    void markerChanged(Composition::Marker const* m, Composition::Marker const*) override
    {
        calls.push_back("markerChanged(" + n(m) + ", old)");
    }

    void markerChanged(Composition::Marker const* m, Composition::Marker const*, Composition::Marker const*) override
    {
        calls.push_back("markerChanged(" + n(m) + ", old, new)");
    }

    void rangeAdded(Composition::Range const* r) override
    {
        calls.push_back("rangeAdded(" + n(r) + ")");
    }

    void rangeRemoved(Composition::Range const* r) override
    {
        calls.push_back("rangeRemoved(" + n(r) + ")");
    }

    void rangeChanged(Composition::Range const* r) override
    {
        calls.push_back("rangeChanged(" + n(r) + ")");
    }

    void rangeChanged(Composition::Range const* r, Composition::Range const*) override
    {
        calls.push_back("rangeChanged(" + n(r) + ", old)");
    }

    void rangeChanged(Composition::Range const* r, Composition::Range const*, Composition::Range const*) override
    {
        calls.push_back("rangeChanged(" + n(r) + ", old, new)");
    }

    void videoAdded(Media::Video const* v) override
    {
        calls.push_back("videoAdded(" + n(v) + ")");
    }

    void videoRemoved(Media::Video const* v) override
    {
        calls.push_back("videoRemoved(" + n(v) + ")");
    }

    void videoChanged(Media::Video const* v) override
    {
        calls.push_back("videoChanged(" + n(v) + ")");
    }

    void videoChanged(Media::Video const* v, Media::Video const*) override
    {
        calls.push_back("videoChanged(" + n(v) + ", old)");
    }

    void videoChanged(Media::Video const* v, Media::Video const*, Media::Video const*) override
    {
        calls.push_back("videoChanged(" + n(v) + ", old, new)");
    }

    void audioAdded(Media::Audio const* a) override
    {
        calls.push_back("audioAdded(" + n(a) + ")");
    }

    void audioRemoved(Media::Audio const* a) override
    {
        calls.push_back("audioRemoved(" + n(a) + ")");
    }

    void audioChanged(Media::Audio const* a) override
    {
        calls.push_back("audioChanged(" + n(a) + ")");
    }

    void audioChanged(Media::Audio const* a, Media::Audio const*) override
    {
        calls.push_back("audioChanged(" + n(a) + ", old)");
    }

    void audioChanged(Media::Audio const* a, Media::Audio const*, Media::Audio const*) override
    {
        calls.push_back("audioChanged(" + n(a) + ", old, new)");
    }

private:
    Names const& n;
};

// A composition built as its creators do: the owner holds the children and the composition.
class CompositionViewTest : public testing::Test
{
protected:
    CompositionViewTest()
        : owner("owner")
        , view("view", names)
    {
        names.add(&composition, "C");
        names.add(&other, "D");
        names.add(&marker, "M");
        names.add(&secondMarker, "M2");
        names.add(&root, "R");
        names.add(&clip, "R2");
        names.add(&video, "V");
        names.add(&audio, "A");
        // The parent is set before the owner takes the record, so no change callback is involved.
        for (Composition::Marker* m : {&marker, &secondMarker})
        {
            m->parent = &composition;
            owner.own(m);
        }
        for (Composition::Range* r : {&root, &clip})
        {
            r->parent = &composition;
            owner.own(r);
        }
        owner.own(&video);
        owner.own(&audio);
        owner.own(&composition);
        owner.own(&other);
    }

    // Makes R, M, V and A main records that are also listed as children, while R2 is listed only.
    // The tests depend on this difference: a change to a main record is also reported for the
    // composition, a change to R2 is not.
    void listEverything()
    {
        owner.change(&composition, [this](Composition::Object& c) {
            c.marker = &marker;
            c.markers = {&marker};
            c.range = &root;
            c.ranges = {&root, &clip};
            c.video = &video;
            c.videos = {&video};
            c.audio = &audio;
            c.audios = {&audio};
        });
    }

    // Declared before view, which keeps a reference to it: names is then constructed first and
    // destroyed last.
    Names names;
    Participant owner;
    RecordingView view;
    Composition::Marker marker;
    Composition::Marker secondMarker;
    // Declared before clip, so its address is the lower one, and the expected order of range
    // callbacks depends on these addresses.
    Composition::Range root;
    Composition::Range clip;
    Media::Video video;
    Media::Audio audio;
    Composition::Object composition;
    Composition::Object other;
};

// The baseline for the longer lists: two added and two changed entries on observing. Forgetting
// gives the changed pair first and the removed pair last.
TEST_F(CompositionViewTest, AnEmptyCompositionGivesOnlyCompositionCallbacks)
{
    view.compositionObserve(&composition);
    EXPECT_EQ(view.calls,
        (Calls{"compositionAdded(C)", "compositionAdded()", "compositionChanged(C)", "compositionChanged()"}));

    view.calls.clear();
    view.compositionForget(&composition);
    EXPECT_EQ(view.calls,
        (Calls{"compositionChanged(C)", "compositionChanged()", "compositionRemoved(C)", "compositionRemoved()"}));
}

// A main record that the view does not know yet is reported twice: as a new main pointer and
// again when the view starts to follow it.
TEST_F(CompositionViewTest, FollowingACompositionFollowsItsChildren)
{
    listEverything();
    view.compositionObserve(&composition);

    // The view visits the ranges in address order, so the expected list is built to match
    // whichever of the two comes first.
    bool const rootFirst = &root < &clip;
    // R is the main range, so its block has an extra "rangeChanged(C)" pair between being added
    // and being changed. R2 has no such pair, which makes its block three entries instead of five.
    Calls ranges = {"rangeAdded(R)", "rangeChanged(C)", "rangeChanged()", "rangeChanged(R)", "rangeChanged()"};
    Calls const clipRange = {"rangeAdded(R2)", "rangeChanged(R2)", "rangeChanged()"};
    ranges.insert(rootFirst ? ranges.end() : ranges.begin(), clipRange.begin(), clipRange.end());

    // The four main pointers are reported first, before any child is followed. After that each
    // child is added and reported in turn: marker, ranges, video, audio. The composition's own
    // changed pair closes the list.
    Calls expected = {"compositionAdded(C)", "compositionAdded()", "markerChanged(C)", "markerChanged()",
        "rangeChanged(C)", "rangeChanged()", "videoChanged(C)", "videoChanged()", "audioChanged(C)",
        "audioChanged()", "markerAdded(M)", "markerChanged(C)", "markerChanged()", "markerChanged(M)",
        "markerChanged()"};
    expected.insert(expected.end(), ranges.begin(), ranges.end());
    expected.insert(expected.end(),
        {"videoAdded(V)", "videoChanged(C)", "videoChanged()", "videoChanged(V)", "videoChanged()", "audioAdded(A)",
            "audioChanged(C)", "audioChanged()", "audioChanged(A)", "audioChanged()", "compositionChanged(C)",
            "compositionChanged()"});
    EXPECT_EQ(view.calls, expected);

    // Following gives the view an entry for the child without ownership, and a parent entry that
    // leads from the child back to its composition.
    EXPECT_TRUE(view.isHeld(&marker));
    EXPECT_FALSE(view.isOwned(&marker));
    EXPECT_EQ(view.markerParents.at(&marker), &composition);
    EXPECT_EQ(view.rangeParents.at(&clip), &composition);
    EXPECT_EQ(view.videoParents.at(&video), &composition);
}

TEST_F(CompositionViewTest, LeavingForgetsTheChildrenWhileTheyStillHaveTheirParent)
{
    owner.change(&composition, [this](Composition::Object& c) {
        c.marker = &marker;
        c.markers = {&marker};
    });
    view.compositionObserve(&composition);
    view.calls.clear();

    view.compositionForget(&composition);

    // The first "markerChanged(C)" pair is for the main pointer going away. The second comes with
    // the marker's own removal and needs its parent entry, so that entry has to last until the
    // marker has been reported. "markerRemoved(M)" follows, and the composition itself goes last.
    EXPECT_EQ(view.calls,
        (Calls{"markerChanged(C)", "markerChanged()", "markerChanged(C)", "markerChanged()", "markerChanged(M)",
            "markerChanged()", "markerRemoved(M)", "compositionChanged(C)", "compositionChanged()",
            "compositionRemoved(C)", "compositionRemoved()"}));
    EXPECT_FALSE(view.isHeld(&marker));
    EXPECT_TRUE(view.markerParents.empty());
}

// A timeline's composition engine owns the root range itself: no second report.
TEST_F(CompositionViewTest, AnOwnedMainRecordIsReportedOnce)
{
    RecordingView ownerView("engine view", names);
    Composition::Range ownRoot;
    names.add(&ownRoot, "OR");
    // Owned before the composition is observed, so the view already knows the range when it meets
    // it as main record. The callbacks this causes are cleared below.
    ownerView.own(&ownRoot);
    Composition::Object timelineComposition;
    names.add(&timelineComposition, "T");
    // Set directly instead of through change, since no participant owns this composition and
    // nobody follows it yet.
    timelineComposition.range = &ownRoot;
    timelineComposition.ranges = {&ownRoot};
    ownerView.calls.clear();

    ownerView.compositionObserve(&timelineComposition);

    // There is one "rangeChanged(T)" pair and no "rangeAdded(OR)". A main range the view did not
    // know, like R in the test above, gives the pair twice and an added entry.
    EXPECT_EQ(ownerView.calls,
        (Calls{"compositionAdded(T)", "compositionAdded()", "rangeChanged(T)", "rangeChanged()",
            "compositionChanged(T)", "compositionChanged()"}));
    ownerView.compositionForget(&timelineComposition);
    // Forgetting the composition drops what the view followed for it, not what the view owns.
    EXPECT_TRUE(ownerView.isOwned(&ownRoot));
}

TEST_F(CompositionViewTest, ChangesOfChildren)
{
    listEverything();
    view.compositionObserve(&composition);
    view.calls.clear();

    // R2 is not a main range, so three entries suffice: the change with the old state, the change,
    // and the call without arguments.
    owner.change(&clip, [](Composition::Range& r) { r.to = 4000; });
    EXPECT_EQ(view.calls, (Calls{"rangeChanged(R2, old)", "rangeChanged(R2)", "rangeChanged()"}));

    view.calls.clear();
    // The same kind of edit on the main range puts the composition's pair in front, giving five
    // entries.
    owner.change(&root, [](Composition::Range& r) { r.to = 9000; });
    EXPECT_EQ(view.calls,
        (Calls{"rangeChanged(C)", "rangeChanged()", "rangeChanged(R, old)", "rangeChanged(R)", "rangeChanged()"}));

    view.calls.clear();
    // M, V and A are all main records, so each edit gives the five-entry pattern seen for the root
    // range, fifteen in all.
    owner.change(&marker, [](Composition::Marker& m) { m.position = 120; });
    owner.change(&video, [](Media::Video& v) { v.width = 1920; });
    owner.change(&audio, [](Media::Audio& a) { a.sampleRate = 48000; });
    EXPECT_EQ(view.calls,
        (Calls{"markerChanged(C)", "markerChanged()", "markerChanged(M, old)", "markerChanged(M)", "markerChanged()",
            "videoChanged(C)", "videoChanged()", "videoChanged(V, old)", "videoChanged(V)", "videoChanged()",
            "audioChanged(C)", "audioChanged()", "audioChanged(A, old)", "audioChanged(A)", "audioChanged()"}));
}

TEST_F(CompositionViewTest, ReplacingTheMainMarkerWithAListedOneReportsItOnce)
{
    owner.change(&composition, [this](Composition::Object& c) {
        c.marker = &marker;
        c.markers = {&marker, &secondMarker};
    });
    view.compositionObserve(&composition);
    view.calls.clear();

    // The second marker is listed and therefore already followed. Only the main pointer changes,
    // so the composition's marker pair appears once and there is no "markerAdded(M2)".
    owner.change(&composition, [this](Composition::Object& c) { c.marker = &secondMarker; });

    EXPECT_EQ(view.calls,
        (Calls{"markerChanged(C)", "markerChanged()", "compositionChanged(C, old)", "compositionChanged(C)",
            "compositionChanged()"}));

    // The old main marker is an ordinary child now.
    view.calls.clear();
    // Without the main role the edit gives three entries and no "markerChanged(C)" pair.
    owner.change(&marker, [](Composition::Marker& m) { m.position = 5; });
    EXPECT_EQ(view.calls, (Calls{"markerChanged(M, old)", "markerChanged(M)", "markerChanged()"}));
}

TEST_F(CompositionViewTest, ADroppedChildThatTheViewOwnsStaysOwned)
{
    Composition::Range ownRange;
    names.add(&ownRange, "OR");
    view.own(&ownRange);
    // No main range is set here, so the lists below contain no "rangeChanged(C)".
    owner.change(&composition, [&](Composition::Object& c) { c.ranges = {&clip, &ownRange}; });
    view.compositionObserve(&composition);
    // An owned range gets a parent entry just like a followed one; only its ownership is treated
    // differently when it is dropped.
    EXPECT_EQ(view.rangeParents.count(&ownRange), 1u);
    view.calls.clear();

    owner.change(&composition, [](Composition::Object& c) { c.ranges.clear(); });

    // Only the range the view merely followed is forgotten.
    EXPECT_EQ(view.calls,
        (Calls{"rangeChanged(R2)", "rangeChanged()", "rangeRemoved(R2)", "compositionChanged(C, old)",
            "compositionChanged(C)", "compositionChanged()"}));
    // The owned range keeps its record entry and loses only its parent entry. The followed one
    // loses both.
    EXPECT_TRUE(view.isOwned(&ownRange));
    EXPECT_FALSE(view.isHeld(&clip));
    EXPECT_TRUE(view.rangeParents.empty());
}

TEST_F(CompositionViewTest, AChildOfTwoCompositionsBelongsToTheOneThatListedItLast)
{
    owner.change(&composition, [this](Composition::Object& c) { c.ranges = {&clip}; });
    owner.change(&other, [this](Composition::Object& c) {
        // The clip is the main range of D but merely listed in C. The callbacks below can thus
        // show which parent the view uses.
        c.range = &clip;
        c.ranges = {&clip};
    });
    view.compositionObserve(&composition);
    view.compositionObserve(&other);
    // There is one parent entry per child, so observing D second overwrote the entry for C.
    EXPECT_EQ(view.rangeParents.at(&clip), &other);

    // Main-record reports follow the parent entry.
    view.calls.clear();
    owner.change(&clip, [](Composition::Range& r) { r.from = 10; });
    // With C as the parent the first entry would be "rangeChanged(R2, old)", because the clip is
    // not the main range of C.
    EXPECT_EQ(view.calls.front(), "rangeChanged(D)");

    // Either composition dropping it makes the view forget it, although the other still lists it.
    owner.change(&composition, [](Composition::Object& c) { c.ranges.clear(); });
    // The view keeps no count of how many compositions list a child. C dropping the clip removes
    // it and its parent entry, even though that entry named D.
    EXPECT_FALSE(view.isHeld(&clip));
    EXPECT_EQ(view.rangeParents.count(&clip), 0u);
    EXPECT_EQ(other.ranges.count(&clip), 1u);
}

TEST_F(CompositionViewTest, NullChildrenAreSkipped)
{
    owner.change(&composition, [](Composition::Object& c) {
        c.markers = {nullptr};
        c.ranges = {nullptr};
    });
    view.compositionObserve(&composition);
    // The list equals that of an empty composition: a null child is neither reported nor given a
    // parent entry.
    EXPECT_EQ(view.calls,
        (Calls{"compositionAdded(C)", "compositionAdded()", "compositionChanged(C)", "compositionChanged()"}));
    EXPECT_TRUE(view.markerParents.empty());
    EXPECT_TRUE(view.rangeParents.empty());
}

// A destroyed view leaves no subscription behind, and owned records stay where they are.
TEST_F(CompositionViewTest, DestroyedViewHearsNothingMore)
{
    listEverything();
    Composition::Range ownRange;
    {
        // The inner scope destroys the view while the composition, its children and ownRange live
        // on.
        RecordingView shortLived("short", names);
        shortLived.compositionObserve(&composition);
        shortLived.own(&ownRange);
    }
    // A subscription left behind would make this edit, or the next one, call into the destroyed
    // view. Getting past both is the main point of the test.
    owner.change(&marker, [](Composition::Marker& m) { m.position = 77; });
    owner.change(&composition, [](Composition::Object& c) { c.ranges.clear(); });
    // Shows that the owner's edit still reached the record after the view was gone.
    EXPECT_EQ(marker.position, 77);
}

} // namespace
