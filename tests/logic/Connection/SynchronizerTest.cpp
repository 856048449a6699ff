/*
 * Tests how links committed by one view reach the other views with the same target type. An edit,
 * or a chain of edits when it goes out of scope, commits a table; the committing view hears its
 * own callbacks, then the views listing the affected sources hear theirs. The views write to one
 * shared log, which shows the order between them, and entriesOf picks out the entries of one view.
 * Many tests finish by listing the source in a fresh view, which shows what is still remembered
 * apart from the tables of the older views.
 */
#include "Connection/Synchronizer.h"
#include "RecordingView.h"
#include "ViewLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace ConnectionTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using View = RecordingView<Target>;
using OtherView = RecordingView<OtherTarget>;

// The synchronizer is the first member, so it exists before the other members and is destroyed
// after them. The views are locals of the test bodies and are gone before the fixture's objects,
// names and log.
class SynchronizerTest : public ::testing::Test
{
protected:
    SynchronizerTest()
    {
        names.add(sources, "s");
        names.add(targets, "t");
        names.add(others, "o");
    }

    Connection::Synchronizer synchronizer;
    Source sources[3];
    Target targets[3];
    OtherTarget others[2];
    Names names;
    Log log;
};

TEST_F(SynchronizerTest, NewLinkReachesViewsListingTheSourceBeforeTheCommitReturns)
{
    View listing("V2", names, log);
    listing.addSource(&sources[0]);
    View connecting("V1", names, log);
    log.clear();

    // V1 hears its whole commit, up to connectionChanged, before V2 hears anything. V2 gets no
    // sourceAdded because it already listed s0, and the clear above dropped that entry.
    connecting.addConnection(&sources[0], &targets[0]);

    EXPECT_THAT(log,
        ElementsAre("V1: sourceAdded(s0)", "V1: targetAdded(t0)", "V1: connectionAdded(s0,t0)",
            "V1: connectionChanged()", "V2: targetAdded(t0)", "V2: connectionAdded(s0,t0)", "V2: connectionChanged()"));
}

TEST_F(SynchronizerTest, ViewListingASourceLaterReceivesItsLinks)
{
    // The first pass makes listing s0 the first edit of V2; the second pass lets V2 commit an
    // unrelated source beforehand. Both must deliver the existing link within the same commit as
    // the source, with a single connectionChanged. The views die at the end of each pass, so the
    // second starts without links.
    for (bool const registeredBefore : {false, true})
    {
        SCOPED_TRACE(registeredBefore ? "change request" : "registration");
        View connecting("V1", names, log);
        connecting.addConnection(&sources[0], &targets[0]);
        View later("V2", names, log);
        if (registeredBefore)
            later.addSource(&sources[1]);
        log.clear();

        later.addSource(&sources[0]);

        EXPECT_THAT(entriesOf(log, "V2"),
            ElementsAre("sourceAdded(s0)", "targetAdded(t0)", "connectionAdded(s0,t0)", "connectionChanged()"));
        EXPECT_THAT(entriesOf(log, "V1"), IsEmpty());
    }
}

TEST_F(SynchronizerTest, RemovedConnectionIsWithdrawnForEveryView)
{
    View connecting("V1", names, log);
    connecting.addConnection(&sources[0], &targets[0]);
    View listing("V2", names, log);
    listing.addSource(&sources[0]);
    log.clear();

    connecting.removeConnection(&sources[0], &targets[0]);

    EXPECT_THAT(entriesOf(log, "V2"), ElementsAre("connectionRemoved(s0,t0)", "targetRemoved(t0)", "connectionChanged()"));
    // A fresh view shows that the link is gone for newcomers too, and not just from the table of
    // V2.
    View later("V3", names, log);
    later.addSource(&sources[0]);
    EXPECT_THAT(later.targetsOf(&sources[0]), IsEmpty());
}

// Dropping a source by removeSource or by destroying the view withdraws only that view's
// interest while another view still lists the source.
TEST_F(SynchronizerTest, ViewThatStopsListingASourceLeavesItsLinksToTheOthers)
{
    // The actions take the pointer by reference so that the second one can destroy the view
    // itself. After the first action the view stays alive but no longer lists s0.
    std::function<void(std::unique_ptr<View>&)> const stopListing[] = {
        [this](std::unique_ptr<View>& view) { view->removeSource(&sources[0]); },
        [](std::unique_ptr<View>& view) { view.reset(); },
    };
    for (auto const& stop : stopListing)
    {
        auto connecting = std::make_unique<View>("V1", names, log);
        connecting->addConnection(&sources[0], &targets[0]);
        View listing("V2", names, log);
        listing.addSource(&sources[0]);
        log.clear();

        stop(connecting);

        // V2 hears nothing because its link did not change, and V3 can still pick up t0 although
        // the view that made the link has withdrawn.
        EXPECT_THAT(entriesOf(log, "V2"), IsEmpty());
        EXPECT_THAT(listing.targetsOf(&sources[0]), ElementsAre(&targets[0]));
        View later("V3", names, log);
        later.addSource(&sources[0]);
        EXPECT_THAT(later.targetsOf(&sources[0]), ElementsAre(&targets[0]));
    }
}

// Nothing remembers the links of an object that no view lists, so a new object created at
// the same address starts without them.
TEST_F(SynchronizerTest, SourceThatNoViewListsAnyMoreLosesItsLinks)
{
    std::function<void(std::unique_ptr<View>&)> const stopListing[] = {
        [this](std::unique_ptr<View>& view) { view->removeSource(&sources[0]); },
        [](std::unique_ptr<View>& view) { view.reset(); },
    };
    for (auto const& stop : stopListing)
    {
        auto connecting = std::make_unique<View>("V1", names, log);
        connecting->addConnection(&sources[0], &targets[0]);
        stop(connecting);
        log.clear();

        View later("V2", names, log);
        later.addSource(&sources[0]);

        // The source arrives alone, with no targetAdded or connectionAdded, since V1 was the only
        // view listing s0 when it stopped.
        EXPECT_THAT(entriesOf(log, "V2"), ElementsAre("sourceAdded(s0)", "connectionChanged()"));
        EXPECT_THAT(later.targetsOf(&sources[0]), IsEmpty());
    }
}

TEST_F(SynchronizerTest, ViewsOfDifferentTargetTypesDoNotAffectEachOther)
{
    View view("V", names, log);
    OtherView other("W", names, log);
    view.addSource(&sources[0]);
    other.addSource(&sources[0]);
    log.clear();

    // Both views list the same source address, yet the links are kept apart by target type:
    // removing t0 in V withdraws nothing in W, and o0 never shows up in the log of V.
    view.addConnection(&sources[0], &targets[0]);
    other.addConnection(&sources[0], &others[0]);
    view.removeConnection(&sources[0], &targets[0]);

    EXPECT_THAT(entriesOf(log, "V"),
        ElementsAre("targetAdded(t0)", "connectionAdded(s0,t0)", "connectionChanged()", "connectionRemoved(s0,t0)",
            "targetRemoved(t0)", "connectionChanged()"));
    EXPECT_THAT(entriesOf(log, "W"), ElementsAre("targetAdded(o0)", "connectionAdded(s0,o0)", "connectionChanged()"));
    EXPECT_THAT(other.targetsOf(&sources[0]), ElementsAre(&others[0]));
}

// A chain's working table is a copy taken when it opened: its commit withdraws what other
// views linked meanwhile.
TEST_F(SynchronizerTest, StaleChainCommittedLastWins)
{
    View first("V1", names, log);
    first.addSource(&sources[0]);
    View second("V2", names, log);
    second.addSource(&sources[0]);
    {
        // The chain's copy holds s0 without links. The link to t1 then reaches the table of the
        // first view at once, as the check inside the block shows, but not the open chain. When
        // the block ends, the chain commits s0 and s1, both without links, and this replaces the
        // newer table. The missing t1 counts as a removal and is withdrawn from the second view
        // and for later ones.
        auto chain = first.change();
        chain->addSource(&sources[1]);
        second.addConnection(&sources[0], &targets[1]);
        EXPECT_THAT(first.targetsOf(&sources[0]), ElementsAre(&targets[1]));
    }

    EXPECT_THAT(first.targetsOf(&sources[0]), IsEmpty());
    EXPECT_THAT(second.targetsOf(&sources[0]), IsEmpty());
    View later("V3", names, log);
    later.addSource(&sources[0]);
    EXPECT_THAT(later.targetsOf(&sources[0]), IsEmpty());
}

TEST_F(SynchronizerTest, EveryTargetOfOneSourceReachesTheOtherViews)
{
    View listing("V2", names, log);
    listing.addSource(&sources[0]);
    View connecting("V1", names, log);
    log.clear();
    {
        // The chain commits when the block ends, so three edits reach V2 as one change: all
        // targets first, then all connections, then one connectionChanged.
        auto chain = connecting.change();
        for (Target const& target : targets)
            chain->addConnection(&sources[0], &target);
    }
    EXPECT_THAT(listing.targetsOf(&sources[0]), ElementsAre(&targets[0], &targets[1], &targets[2]));
    EXPECT_THAT(entriesOf(log, "V2"),
        ElementsAre("targetAdded(t0)", "targetAdded(t1)", "targetAdded(t2)", "connectionAdded(s0,t0)",
            "connectionAdded(s0,t1)", "connectionAdded(s0,t2)", "connectionChanged()"));

    {
        // Two removals in one commit must take out exactly t0 and t2 and leave the target between
        // them.
        auto chain = connecting.change();
        chain->removeConnection(&sources[0], &targets[0]);
        chain->removeConnection(&sources[0], &targets[2]);
    }
    EXPECT_THAT(listing.targetsOf(&sources[0]), ElementsAre(&targets[1]));
}

TEST_F(SynchronizerTest, CommitWithoutChangesIsNotPublishedToOtherViews)
{
    View connecting("V1", names, log);
    connecting.addConnection(&sources[0], &targets[0]);
    View listing("V2", names, log);
    listing.addSource(&sources[0]);
    log.clear();

    // The returned chain is a temporary that ends with this statement and so commits at once. V1
    // still hears connectionChanged, but V2 hears nothing because no link differs.
    connecting.change();

    EXPECT_THAT(log, ElementsAre("V1: connectionChanged()"));
}

// Each of two views that receive a publication destroys the other when it hears first; the
// publication must skip the destroyed view's table.
TEST_F(SynchronizerTest, ViewDestroyedDuringAPublicationIsSkipped)
{
    auto first = std::make_unique<View>("V2", names, log);
    auto second = std::make_unique<View>("V3", names, log);
    first->addSource(&sources[0]);
    second->addSource(&sources[0]);
    // The hooks mirror each other, so the test does not depend on which view is notified first.
    // Each one destroys the other view and not the one whose callback is running.
    first->onConnectionAdded = [&second](Source const*, Target const*) { second.reset(); };
    second->onConnectionAdded = [&first](Source const*, Target const*) { first.reset(); };
    View connecting("V1", names, log);

    connecting.addConnection(&sources[0], &targets[0]);

    // Exactly one pointer must be null. If both views were alive, the hooks did not run; if both
    // were gone, the destroyed view was still notified.
    ASSERT_NE(first == nullptr, second == nullptr);
    View& survivor = first != nullptr ? *first : *second;
    survivor.onConnectionAdded = nullptr;
    // A second link shows that later publications still reach the survivor.
    connecting.addConnection(&sources[0], &targets[1]);
    EXPECT_THAT(survivor.targetsOf(&sources[0]), ElementsAre(&targets[0], &targets[1]));
}

// A view that hears a publication first commits a table of another target type; the views
// published after it must not have their links attributed to that table.
TEST_F(SynchronizerTest, NestedRequestDuringAPublicationLeavesTheOtherTargetTypeAlone)
{
    OtherView other("W", names, log);
    View first("V2", names, log);
    View second("V3", names, log);
    first.addSource(&sources[0]);
    second.addSource(&sources[0]);
    bool nested = false;
    auto const linkOther = [&](Source const*, Target const*) {
        // std::exchange returns the old value, so the first call goes on to link o0 and later
        // calls return early. Both views carry the hook because either may hear the publication
        // first.
        if (std::exchange(nested, true))
            return;
        other.addConnection(&sources[0], &others[0]);
    };
    first.onConnectionAdded = linkOther;
    second.onConnectionAdded = linkOther;
    View connecting("V1", names, log);

    connecting.addConnection(&sources[0], &targets[0]);

    EXPECT_THAT(first.targetsOf(&sources[0]), ElementsAre(&targets[0]));
    EXPECT_THAT(second.targetsOf(&sources[0]), ElementsAre(&targets[0]));
    EXPECT_THAT(other.targetsOf(&sources[0]), ElementsAre(&others[0]));
    // A fresh view of the other type must receive o0 alone, which shows that the nested commit was
    // recorded under its own target type.
    OtherView later("W2", names, log);
    later.addSource(&sources[0]);
    EXPECT_THAT(later.targetsOf(&sources[0]), ElementsAre(&others[0]));
}

// Links that several views make under a hold reach a view listing all their sources as one
// change when the hold ends, while each maker sees its own link at once.
TEST_F(SynchronizerTest, LinksMadeUnderAHoldReachTheOtherViewsTogetherWhenItEnds)
{
    View listing("L", names, log);
    listing.addSource(&sources[0]);
    listing.addSource(&sources[1]);
    View first("V1", names, log);
    View second("V2", names, log);
    log.clear();
    {
        // Holds nest: the end of the inner one publishes nothing while the outer one lasts, which
        // the empty log of L confirms after the inner block.
        Connection::Synchronizer::Hold const outer;
        {
            Connection::Synchronizer::Hold const inner;
            first.addConnection(&sources[0], &targets[0]);
            second.addConnection(&sources[1], &targets[1]);
        }
        EXPECT_THAT(first.targetsOf(&sources[0]), ElementsAre(&targets[0]));
        EXPECT_THAT(second.targetsOf(&sources[1]), ElementsAre(&targets[1]));
        EXPECT_THAT(entriesOf(log, "L"), IsEmpty());
    }

    // The commits of two different views arrive merged: both targets, then both connections, then
    // one connectionChanged, where separate publications would have given two.
    EXPECT_THAT(entriesOf(log, "L"),
        ElementsAre("targetAdded(t0)", "targetAdded(t1)", "connectionAdded(s0,t0)", "connectionAdded(s1,t1)",
            "connectionChanged()"));
    View later("V3", names, log);
    later.addSource(&sources[1]);
    EXPECT_THAT(later.targetsOf(&sources[1]), ElementsAre(&targets[1]));
}

// A link withdrawn and made again under a hold still reaches the other views as withdrawn and
// new, which is what tells them to rebuild what it feeds; one made and withdrawn reaches none.
TEST_F(SynchronizerTest, LinkWithdrawnUnderAHoldIsPublishedAtOnce)
{
    View listing("L", names, log);
    listing.addSource(&sources[0]);
    View connecting("V1", names, log);
    connecting.addConnection(&sources[0], &targets[0]);
    log.clear();
    {
        Connection::Synchronizer::Hold const hold;
        // The first three entries expected below come from this removal alone. If it waited for
        // the end of the hold, removing and adding t0 would cancel out and L would hear nothing.
        // The new t0 link then arrives as a separate change, while t1, added and removed under the
        // same hold, leaves no entry.
        connecting.removeConnection(&sources[0], &targets[0]);
        connecting.addConnection(&sources[0], &targets[0]);
        connecting.addConnection(&sources[0], &targets[1]);
        connecting.removeConnection(&sources[0], &targets[1]);
    }

    EXPECT_THAT(entriesOf(log, "L"),
        ElementsAre("connectionRemoved(s0,t0)", "targetRemoved(t0)", "connectionChanged()", "targetAdded(t0)",
            "connectionAdded(s0,t0)", "connectionChanged()"));
    EXPECT_THAT(listing.targetsOf(&sources[0]), ElementsAre(&targets[0]));
}

} // namespace
} // namespace ConnectionTest
