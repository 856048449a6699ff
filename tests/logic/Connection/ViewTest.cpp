/*
 * Tests what a single view reports and stores when its table changes. A commit compares the new
 * table with the old one, updates the mirror and then replays the differences as typed callbacks,
 * ending with connectionChanged. The tests check the logged order of those callbacks and the state
 * afterwards, in the raw table and in the mirror, including edits made from inside a callback. A
 * second view appears where links from elsewhere matter.
 */
#include "Connection/Synchronizer.h"
#include "RecordingView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ConnectionTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class ConnectionViewTest : public ::testing::Test
{
protected:
    ConnectionViewTest()
    {
        names.add(sources, "s");
        names.add(targets, "t");
    }

    Connection::Synchronizer synchronizer;
    Source sources[3];
    Target targets[2];
    Names names;
    Log log;
};

// The edits name the higher address first; the callbacks still come in address order.
TEST_F(ConnectionViewTest, OneCommitReportsEachKindInAscendingAddressOrder)
{
    for (bool const registeredBefore : {false, true})
    {
        SCOPED_TRACE(registeredBefore ? "change request" : "registration");
        RecordingView<Target> view("V", names, log);
        // An empty commit beforehand makes the commit under test a later request instead of the
        // view's first. The clear below drops the connectionChanged it causes.
        if (registeredBefore)
            view.change();
        log.clear();
        {
            auto chain = view.change();
            // Although s1 is linked first, s0 is reported first. Both sources share t0, so
            // targetAdded(t0) comes once.
            chain->addConnection(&sources[1], &targets[0]);
            chain->addConnection(&sources[0], &targets[0]);
        }
        EXPECT_THAT(log,
            ElementsAre("V: sourceAdded(s0)", "V: sourceAdded(s1)", "V: targetAdded(t0)",
                "V: connectionAdded(s0,t0)", "V: connectionAdded(s1,t0)", "V: connectionChanged()"));
    }
}

TEST_F(ConnectionViewTest, ChainWithoutEditsGivesOneConnectionChanged)
{
    RecordingView<Target> view("V", names, log);
    // The temporary chain commits at the end of the statement. The same call is repeated below on
    // a table that is no longer empty.
    view.change();
    EXPECT_THAT(log, ElementsAre("V: connectionChanged()"));

    view.addConnection(&sources[0], &targets[0]);
    log.clear();
    view.change();
    EXPECT_THAT(log, ElementsAre("V: connectionChanged()"));
}

TEST_F(ConnectionViewTest, ReplacingATargetReportsAdditionsBeforeRemovals)
{
    RecordingView<Target> view("V", names, log);
    view.addConnection(&sources[0], &targets[0]);
    log.clear();
    {
        auto chain = view.change();
        // The removal is made first but reported last, because the callbacks follow from comparing
        // the tables at commit and not from the order of the edits.
        chain->removeConnection(&sources[0], &targets[0]);
        chain->addConnection(&sources[0], &targets[1]);
    }
    EXPECT_THAT(log,
        ElementsAre("V: targetAdded(t1)", "V: connectionAdded(s0,t1)", "V: connectionRemoved(s0,t0)",
            "V: targetRemoved(t0)", "V: connectionChanged()"));
}

TEST_F(ConnectionViewTest, SourceWithoutConnectionsStaysListedButLeavesTheLinkMaps)
{
    RecordingView<Target> view("V", names, log);
    view.addConnection(&sources[0], &targets[0]);
    log.clear();
    view.removeConnection(&sources[0], &targets[0]);

    EXPECT_THAT(log, ElementsAre("V: connectionRemoved(s0,t0)", "V: targetRemoved(t0)", "V: connectionChanged()"));
    // The raw table keeps s0 with an empty target set, and the mirror keeps it among its sources.
    // The mirror's link maps hold linked objects only, so neither has a key left for s0 or t0.
    ASSERT_EQ(view.table().src2tgt.count(&sources[0]), 1u);
    EXPECT_THAT(view.table().src2tgt.at(&sources[0]), IsEmpty());
    EXPECT_THAT(view.mirror().sources, ElementsAre(&sources[0]));
    EXPECT_THAT(view.mirror().src2tgt, IsEmpty());
    EXPECT_THAT(view.mirror().targets, IsEmpty());
    EXPECT_THAT(view.mirror().tgt2src, IsEmpty());
    EXPECT_THAT(view.targetsOf(&sources[0]), IsEmpty());
}

TEST_F(ConnectionViewTest, RemovingAConnectionOfAnUnlistedSourceListsIt)
{
    RecordingView<Target> view("V", names, log);
    view.removeConnection(&sources[0], &targets[0]);
    EXPECT_THAT(log, ElementsAre("V: sourceAdded(s0)", "V: connectionChanged()"));

    // Links that another view made arrive with the newly listed source, the removed one too.
    RecordingView<Target> other("W", names, log);
    other.addConnection(&sources[1], &targets[0]);
    log.clear();
    // The removal finds no such link in the view's own table, so all it does is list s1. Listing
    // s1 then brings in the link that W made, and t0 ends up connected in the view that asked to
    // remove it.
    view.removeConnection(&sources[1], &targets[0]);
    EXPECT_THAT(log,
        ElementsAre("V: sourceAdded(s1)", "V: targetAdded(t0)", "V: connectionAdded(s1,t0)", "V: connectionChanged()"));
    EXPECT_THAT(view.targetsOf(&sources[1]), ElementsAre(&targets[0]));
}

TEST_F(ConnectionViewTest, ViewThatNeverEditsStaysEmpty)
{
    RecordingView<Target> idle("Idle", names, log);
    RecordingView<Target> active("V", names, log);
    active.addConnection(&sources[0], &targets[0]);
    active.addSource(&sources[1]);

    // With start position 0, rfind can match only at the beginning, so npos means that the entry
    // was not written by the idle view.
    for (std::string const& entry : log)
        EXPECT_EQ(entry.rfind("Idle", 0), std::string::npos) << entry;
    EXPECT_THAT(idle.mirror().sources, IsEmpty());
    EXPECT_THAT(idle.mirror().targets, IsEmpty());
    EXPECT_THAT(idle.table().src2tgt, IsEmpty());
}

// An edit committed from a typed callback: the mirror takes it at once, and the rest of the
// outer notification still reaches the typed callbacks.
TEST_F(ConnectionViewTest, EditFromATypedCallbackKeepsMirrorAndReplayInStep)
{
    RecordingView<Target> view("V", names, log);
    bool edited = false;
    view.onConnectionAdded = [&](Source const* source, Target const*) {
        // Only the callback for s0 makes the extra edit. The nested commit calls this hook again
        // with s2, and the outer replay later calls it with s1; both return here.
        if (source != &sources[0] || edited)
            return;
        edited = true;
        view.addConnection(&sources[2], &targets[0]);
    };
    {
        auto chain = view.change();
        chain->addConnection(&sources[0], &targets[0]);
        chain->addConnection(&sources[1], &targets[0]);
    }

    // The nested commit is replayed whole between the two outer connections. It has no
    // targetAdded(t0), since t0 was already in the table, and the outer replay then resumes with
    // s1.
    EXPECT_THAT(log,
        ElementsAre("V: sourceAdded(s0)", "V: sourceAdded(s1)", "V: targetAdded(t0)", "V: connectionAdded(s0,t0)",
            "V: sourceAdded(s2)", "V: connectionAdded(s2,t0)", "V: connectionChanged()", "V: connectionAdded(s1,t0)",
            "V: connectionChanged()"));
    EXPECT_THAT(view.mirror().sources, UnorderedElementsAre(&sources[0], &sources[1], &sources[2]));
    EXPECT_THAT(view.mirror().targets, ElementsAre(&targets[0]));
    EXPECT_THAT(view.mirror().tgt2src.at(&targets[0]), UnorderedElementsAre(&sources[0], &sources[1], &sources[2]));
    for (Source const& source : sources)
        EXPECT_THAT(view.targetsOf(&source), ElementsAre(&targets[0]));
}

// A view without the mirror hears what a view with one hears, also of an edit made from one of
// its callbacks, and keeps its mirror empty.
TEST_F(ConnectionViewTest, ViewWithoutMirrorHearsTheSameCallbacks)
{
    using View = RecordingView<Target>;
    // Runs the same edits on either kind of view. Linking s1 leaves the hook idle; linking s0 to
    // t1 makes it withdraw the link from s1 to t0 in the middle of the replay. Removing s0 at the
    // end leaves s1 listed without links, and s2, which was not listed, stays absent.
    auto const run = [this](View& view) {
        log.clear();
        view.onConnectionAdded = [&view, this](Source const* source, Target const*) {
            if (source == &sources[0])
                view.removeConnection(&sources[1], &targets[0]);
        };
        view.addConnection(&sources[1], &targets[0]);
        {
            auto chain = view.change();
            chain->addConnection(&sources[0], &targets[1]);
            chain->removeSource(&sources[2]);
        }
        view.removeSource(&sources[0]);
        return log;
    };
    Log withMirror;
    {
        // The block destroys this view before the second one is built, so no links pass between
        // them. Both are named V, so their logs can be compared directly.
        View mirrored("V", names, log);
        withMirror = run(mirrored);
        EXPECT_THAT(mirrored.mirror().sources, ElementsAre(&sources[1]));
    }
    View unmirrored(View::WithoutMirror(), "V", names, log);
    Log const withoutMirror = run(unmirrored);

    EXPECT_EQ(withoutMirror, withMirror);
    EXPECT_THAT(unmirrored.mirror().sources, IsEmpty());
    EXPECT_THAT(unmirrored.table().src2tgt, ElementsAre(testing::Key(&sources[1])));
}

} // namespace
} // namespace ConnectionTest
