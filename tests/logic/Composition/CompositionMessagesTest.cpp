/*
 * Checks which subscribers hear the messages about a composition's ranges and markers, and how
 * loudly those messages are logged. Owners and requesters send additions, changes and removals
 * through views and setter chains, and the watchers turn what reaches them into short texts that
 * the tests compare as a list. Because the lists are compared whole, a message too many, too few
 * or out of order fails the test. The composition a child names as its parent decides who hears of
 * it.
 */
#include "Composition/MarkerView.h"
#include "Composition/Object.h"
#include "Composition/RangeView.h"
#include "LogCapture.h"

#include "Message/Subscriber.h"
#include "Message/View.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Message::Types::Add;
using Message::Types::Added;
using Message::Types::Change;
using Message::Types::Changed;
using Message::Types::Removed;

// A participant that follows compositions and hears the messages about their children, as
// the composition controller does. Its receiver of composition messages is what lets it
// subscribe to compositions; it records only the child messages.
class ChildWatcher
    : public Message::Subscriber<Added<Composition::Object>, Add<Composition::Range>, Added<Composition::Range>,
          Changed<Composition::Range>, Removed<Composition::Range>, Change<Composition::Marker>,
          Changed<Composition::Marker>>
{
public:
    explicit ChildWatcher(std::string name)
        : Message::Details::Agent(std::move(name))
    {
    }

    void notify(Added<Composition::Object> const&) override
    {
    }

    void notify(Add<Composition::Range> const&) override
    {
        calls.push_back("range add");
    }

    void notify(Added<Composition::Range> const&) override
    {
        calls.push_back("range added");
    }

    void notify(Changed<Composition::Range> const& message) override
    {
        // The target is the record with the change already made, so this is the new value.
        calls.push_back("range changed to " + std::to_string(message.target->to));
    }

    void notify(Removed<Composition::Range> const&) override
    {
        calls.push_back("range removed");
    }

    void notify(Change<Composition::Marker> const& message) override
    {
        // For a request the wanted state is in value; whether an owner carries it out is not known
        // at this point.
        calls.push_back("marker change to " + std::to_string(message.value->position));
    }

    void notify(Changed<Composition::Marker> const& message) override
    {
        calls.push_back("marker changed to " + std::to_string(message.target->position));
    }

    Calls calls;
};

// Gives the view an agent name, which also starts each of its log lines, as in "Ranges: added".
class RangeOwner : public Composition::RangeView
{
public:
    RangeOwner()
        : Message::Details::Agent("Ranges")
    {
    }
};

class MarkerOwner : public Composition::MarkerView
{
public:
    MarkerOwner()
        : Message::Details::Agent("Markers")
    {
    }
};

class CompositionForwarding : public testing::Test
{
protected:
    // Each watcher follows one composition, so a message sent to the wrong parent shows up in the
    // other one's calls.
    CompositionForwarding()
        : watcher("watcher")
        , otherWatcher("other")
    {
        range.parent = &composition;
        watcher.subscribe(static_cast<Composition::Object const*>(&composition));
        otherWatcher.subscribe(static_cast<Composition::Object const*>(&other));
    }

    Composition::Object composition;
    Composition::Object other;
    Composition::Range range;
    ChildWatcher watcher;
    ChildWatcher otherWatcher;
    RangeOwner ranges;
};

// Each message reaches the subscribers of the composition the range names at that moment;
// for a change that is the parent after the change.
TEST_F(CompositionForwarding, RangeNotificationsReachTheSubscribersOfItsParent)
{
    ranges.doAdd(&range, true);
    {
        // The chain sends its change when it goes out of scope, so each one has a block of its
        // own.
        RangeOwner::SetterChain chain(ranges, &range);
        chain->to = 500;
    }
    {
        RangeOwner::SetterChain chain(ranges, &range);
        // Both fields are set in one chain and travel as one message, which already goes to the
        // new parent.
        chain->parent = &other;
        chain->to = 600;
    }
    ranges.doRemove(&range);

    // The first watcher hears neither the change that took the range away nor its removal.
    EXPECT_EQ(watcher.calls, (Calls{"range added", "range changed to 500"}));
    EXPECT_EQ(otherWatcher.calls, (Calls{"range changed to 600", "range removed"}));
}

TEST_F(CompositionForwarding, RequestsAreForwardedToo)
{
    Composition::Range requested;
    requested.parent = &composition;
    {
        // With false the chain asks for the record to be added, not changed, and the watcher notes
        // "range add".
        RangeOwner::SetterChain chain(ranges, &requested, false);
        chain->to = 100;
    }

    MarkerOwner markers;
    Composition::Marker marker;
    marker.parent = &composition;
    // The marker is only observed and not added, so this view does not own it and its change goes
    // out as a request.
    markers.observe(&marker);
    {
        MarkerOwner::SetterChain chain(markers, &marker);
        chain->position = 40;
    }

    // Nobody owns the requested records, so only the requests travel.
    EXPECT_EQ(watcher.calls, (Calls{"range add", "marker change to 40"}));
}

// Without a parent the third delivery goes to those who follow every composition.
TEST_F(CompositionForwarding, ChildWithoutParentReachesTheSubscribersOfAllCompositions)
{
    ChildWatcher everyComposition("every");
    everyComposition.subscribe(static_cast<Composition::Object const*>(nullptr));

    // The fixture gave the range a parent; this takes it away before the range is announced.
    range.parent = nullptr;
    ranges.doAdd(&range, true);
    EXPECT_EQ(everyComposition.calls, Calls{"range added"});
    EXPECT_TRUE(watcher.calls.empty());

    // With a parent, only that parent's subscribers hear it.
    everyComposition.calls.clear();
    {
        RangeOwner::SetterChain chain(ranges, &range);
        // The range had no parent before this change, yet the message goes by the new one, so the
        // watcher of all compositions hears nothing.
        chain->parent = &composition;
    }
    EXPECT_TRUE(everyComposition.calls.empty());
    // Only the parent was changed, so the text shows the default of 0.
    EXPECT_EQ(watcher.calls, Calls{"range changed to 0"});
}

// Markers move with every frame of playback; their changes are logged a level quieter.
TEST(CompositionLogLevels, MarkerChangesAt35AndEverythingElseAt25)
{
    Composition::Object composition;
    Composition::Marker marker;
    marker.parent = &composition;
    Composition::Range range;
    range.parent = &composition;
    MarkerOwner markers;
    RangeOwner ranges;

    auto changeBoth = [&](int value) {
        {
            // The marker is changed before the range, and the order of the expected log lines
            // depends on it.
            MarkerOwner::SetterChain chain(markers, &marker);
            chain->position = value;
        }
        {
            RangeOwner::SetterChain chain(ranges, &range);
            chain->to = value;
        }
    };

    {
        LogCapture capture(2);
        markers.doAdd(&marker, true);
        ranges.doAdd(&range, true);
        changeBoth(10);
        Calls const texts = capture.texts();
        // Four actions give three lines at this level; the marker's change is the one left out.
        ASSERT_EQ(texts.size(), 3u);
        // Searching from position 0 and expecting 0 tests the beginning of the line, as the object
        // id after it differs from run to run.
        EXPECT_EQ(texts[0].rfind("Markers: added { <Marker oid=", 0), 0u) << texts[0];
        EXPECT_EQ(texts[1].rfind("Ranges: added { <Range oid=", 0), 0u) << texts[1];
        EXPECT_EQ(texts[2].rfind("Ranges: changed { <Range oid=", 0), 0u) << texts[2];
    }
    {
        LogCapture capture(3);
        // The same two changes at the next level: now the marker's line appears too, ahead of the
        // range's.
        changeBoth(20);
        Calls const texts = capture.texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].rfind("Markers: changed { <Marker oid=", 0), 0u) << texts[0];
        EXPECT_NE(texts[0].find("position: 20 user: N"), std::string::npos) << texts[0];
    }
    {
        // The change requests of a marker are just as quiet.
        MarkerOwner requester;
        LogCapture capture(2);
        {
            // The requester never added the marker, so this sends a request, which the owner above
            // carries out.
            MarkerOwner::SetterChain chain(requester, &marker);
            chain->position = 30;
        }
        EXPECT_TRUE(capture.texts().empty());
        // Shows that the empty log is not due to a request that went nowhere.
        EXPECT_EQ(marker.position, 30);
    }
    {
        LogCapture capture(2);
        markers.doRemove(&marker);
        ranges.doRemove(&range);
        // A marker's removal is logged at the ordinary level, unlike its changes.
        EXPECT_EQ(capture.texts().size(), 2u);
    }
}

} // namespace
