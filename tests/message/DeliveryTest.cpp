/*
 * Checks who receives a published message, how often and in what order. Probes write the pings
 * they get into one journal owned by the fixture, so its sequence is the delivery sequence that
 * the tests compare. A publication is expected to run in two steps, first to subscribers of the
 * target record, then to subscribers of all records. Later tests change subscriptions, destroy
 * agents or publish again from inside a delivery, count registry entries, try other threads, and
 * follow messages from a child record to its parent.
 */
#include "LogCapture.h"
#include "Records.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"
#include "Message/Types/Messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Journal = std::vector<std::string>;

struct Ping : Message::Types::Message<Sample::Item>
{
    int serial;
};

Ping pingAbout(Sample::Item const* target, int serial)
{
    Ping ping;
    ping.target = target;
    ping.serial = serial;
    return ping;
}

// Notes every ping it receives as "<name>:<serial>", then runs its reaction.
class Probe : public Message::Subscriber<Ping>
{
public:
    // Agent is a virtual base, so the most derived class must name it here; an initializer in a
    // class between them would be ignored.
    Probe(std::string const& probeName, Journal& journal)
        : Message::Details::Agent(probeName)
        , journal_(journal)
    {
    }

    void notify(Ping const& ping) override
    {
        // Written before the reaction runs, so a ping published from inside the reaction appears
        // after the one that caused it: p0:1 comes before p0:2.
        journal_.push_back(name + ":" + std::to_string(ping.serial));
        if (reaction)
            reaction(ping);
    }

    std::function<void(Ping const&)> reaction;

private:
    // Held by reference, so the journal has to outlive the probe; the fixture owns it, and probes
    // are test locals or members of a derived fixture.
    Journal& journal_;
};

class Sender : public Message::Publisher<Ping>
{
public:
    Sender()
        : Message::Details::Agent("Sender")
    {
    }
};

// Subscribed to records of T without a receiver of pings.
class Bystander : public Message::Subscriber<Message::Types::Added<Sample::Item>>
{
public:
    Bystander()
        : Message::Details::Agent("Bystander")
    {
    }

    void notify(Message::Types::Added<Sample::Item> const&) override
    {
    }
};

Sample::Item const* const allItems = nullptr;

class DeliveryTest : public testing::Test
{
protected:
    Journal journal;
    Sample::Item item;
    Sender sender;
};

TEST_F(DeliveryTest, MessageWithoutTargetIsLoggedOnceAndReachesSubscribersOfAllRecordsTwice)
{
    Probe all("all", journal);
    Probe one("one", journal);
    all.subscribe(allItems);
    one.subscribe(&item);

    LogCapture capture(2);
    sender.publish(pingAbout(nullptr, 1));

    // With a null target both steps reach the subscribers of all records, which gives two entries
    // from one publish, while one, tied to item, hears nothing.
    EXPECT_THAT(journal, ElementsAre("all:1", "all:1"));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].text.rfind("Sender: message", 0), 0u) << capture.lines[0].text;
}

TEST_F(DeliveryTest, RecordSubscribersHearFirstAndSubscribersOfBothHearTwice)
{
    Probe all("all", journal);
    Probe both("both", journal);
    Probe one("one", journal);
    Bystander bystander;
    all.subscribe(allItems);
    both.subscribe(&item);
    both.subscribe(allItems);
    one.subscribe(&item);
    one.subscribe(&item);
    bystander.subscribe(&item);

    sender.publish(pingAbout(&item, 1));

    // An assertion, not an expectation, because the slices below step two entries into the journal
    // and would run past the end of a shorter one. The four are both and one, then both and all;
    // the repeated subscription and bystander add none.
    ASSERT_EQ(journal.size(), 4u);
    Journal const recordStep(journal.begin(), journal.begin() + 2);
    Journal const allStep(journal.begin() + 2, journal.end());
    // Inside a step the order follows the addresses of these locals, which the language leaves
    // open, so only membership is compared.
    EXPECT_THAT(recordStep, testing::UnorderedElementsAre("both:1", "one:1"));
    EXPECT_THAT(allStep, testing::UnorderedElementsAre("both:1", "all:1"));
}

TEST_F(DeliveryTest, AfterTheLastUnsubscribeOnlySubscribersOfAllRecordsHear)
{
    Probe all("all", journal);
    Probe one("one", journal);
    all.subscribe(allItems);
    one.subscribe(&item);
    one.unsubscribe(&item);
    one.unsubscribe(&item);

    sender.publish(pingAbout(&item, 1));

    EXPECT_THAT(journal, ElementsAre("all:1"));
    EXPECT_THAT(Message::Details::Subscriber<Sample::Item>::byObject(&item), IsEmpty());
}

// Probes laid out in one array, so their addresses ascend with their index.
class OrderTest : public DeliveryTest
{
protected:
    OrderTest()
    {
        for (std::size_t index = 0; index < probes.size(); ++index)
            probes[index].emplace("p" + std::to_string(index), journal);
        // Subscribed against the address order: delivery follows addresses, not history.
        for (std::size_t index = probes.size(); index-- > 0;)
            probes[index]->subscribe(&item);
    }

    // optional allows one probe to be destroyed and built again in the same slot, which keeps its
    // place in the address order.
    std::array<std::optional<Probe>, 3> probes;
};

TEST_F(OrderTest, DeliveryFollowsAddressOrder)
{
    sender.publish(pingAbout(&item, 1));

    EXPECT_THAT(journal, ElementsAre("p0:1", "p1:1", "p2:1"));
}

TEST_F(OrderTest, AgentsThatLeaveDuringTheDeliveryAreSkipped)
{
    struct Case
    {
        char const* what;
        std::function<void(std::optional<Probe>&)> leave;
    };
    Case const cases[] = {
        {"destroyed", [](std::optional<Probe>& probe) { probe.reset(); }},
        {"unsubscribed", [this](std::optional<Probe>& probe) { probe->unsubscribe(&item); }},
    };
    for (Case const& leaving : cases)
    {
        SCOPED_TRACE(leaving.what);
        journal.clear();
        // The destroyed case leaves this slot empty; the next case needs p2 back and subscribed
        // before it can unsubscribe it.
        if (!probes[2])
        {
            probes[2].emplace("p2", journal);
            probes[2]->subscribe(&item);
        }
        // p0 is first by address, so p2 is still waiting for its turn when it leaves.
        probes[0]->reaction = [&](Ping const&) { leaving.leave(probes[2]); };

        sender.publish(pingAbout(&item, 1));

        EXPECT_THAT(journal, ElementsAre("p0:1", "p1:1"));
    }
}

TEST_F(OrderTest, AgentsSubscribedDuringTheRecordStepWaitForTheAllRecordsStep)
{
    probes[2]->unsubscribe(&item);
    Probe late("late", journal);
    probes[0]->reaction = [&](Ping const&) {
        probes[0]->reaction = nullptr;
        probes[2]->subscribe(&item);
        late.subscribe(allItems);
    };

    sender.publish(pingAbout(&item, 1));

    // p2 joined the record step after it began and is not served in it; late joined the
    // subscribers of all records, whose step had not begun, and hears the same ping.
    EXPECT_THAT(journal, ElementsAre("p0:1", "p1:1", "late:1"));
}

TEST_F(OrderTest, NestedPublicationCompletesBeforeTheOuterDeliveryContinues)
{
    probes[0]->reaction = [&](Ping const& ping) {
        // Only serial 1 publishes again; without this condition p0 would answer its own ping 2 and
        // recurse without end.
        if (ping.serial == 1)
            sender.publish(pingAbout(&item, 2));
    };

    LogCapture capture(2);
    sender.publish(pingAbout(&item, 1));

    EXPECT_THAT(journal, ElementsAre("p0:1", "p0:2", "p1:2", "p2:2", "p1:1", "p2:1"));
    EXPECT_EQ(capture.lines.size(), 2u);
}

TEST_F(DeliveryTest, SubscriberDestroyedWithoutUnsubscribingLeavesNothingForItsSuccessor)
{
    // Raw storage puts the second probe at the first one's address, so a registration left behind
    // under that address would deliver to it.
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    Probe* const first = new (storage) Probe("first", journal);
    first->subscribe(&item);
    first->subscribe(allItems);
    first->~Probe();

    Probe* const second = new (storage) Probe("second", journal);
    ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    sender.publish(pingAbout(&item, 1));
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(Message::Details::Subscriber<Sample::Item>::byObject(&item), IsEmpty());
    second->~Probe();
}

// Publications name any number of records that nobody follows; the registry keeps an entry
// only while a record has subscribers.
TEST_F(DeliveryTest, TheRegistryHoldsOnlyRecordsThatHaveSubscribers)
{
    using Registry = Message::Details::Subscriber<Sample::Item>;
    // The registry is shared by the whole program, so counts are compared with this start value
    // instead of zero.
    std::size_t const before = Registry::subscribedRecords();
    std::array<Sample::Item, 3> others;
    for (Sample::Item const& other : others)
        sender.publish(pingAbout(&other, 1));
    EXPECT_THAT(Registry::byObject(&others[0]), IsEmpty());
    EXPECT_EQ(Registry::subscribedRecords(), before) << "looking up or publishing added entries";

    {
        Probe one("one", journal);
        Probe two("two", journal);
        one.subscribe(&others[0]);
        one.subscribe(&others[1]);
        two.subscribe(&others[1]);
        // Entries count records, not subscriptions: three subscriptions on two records give +2.
        EXPECT_EQ(Registry::subscribedRecords(), before + 2);
        one.unsubscribe(&others[0]);
        one.unsubscribe(&others[1]);
        EXPECT_EQ(Registry::subscribedRecords(), before + 1);
        // The first to hear takes both away, and the entry goes while its delivery walks it.
        auto const leaveBoth = [&](Ping const&) {
            one.unsubscribe(&others[1]);
            two.unsubscribe(&others[1]);
        };
        // Which probe comes first depends on their addresses, so both carry the reaction and
        // either may cut the delivery short.
        one.reaction = leaveBoth;
        two.reaction = leaveBoth;
        one.subscribe(&others[1]);
        sender.publish(pingAbout(&others[1], 2));
        EXPECT_EQ(journal.size(), 1u);
        EXPECT_EQ(Registry::subscribedRecords(), before);
    }
    EXPECT_EQ(Registry::subscribedRecords(), before);
}

// The registries are plain containers of the GUI thread: any build stops a publication or a
// subscription from another thread instead of letting it corrupt them.
TEST_F(DeliveryTest, PublishingOrSubscribingOffTheGuiThreadStopsTheProgram)
{
    // The threadsafe style runs the test afresh in a child process instead of going on in a plain
    // fork, which suits a death that happens on a second thread.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Joining keeps the child process in this statement until the worker has ended; destroying a
    // joinable thread would itself terminate the program, without the expected message.
    auto const offThread = [](std::function<void()> const& work) {
        std::thread worker(work);
        worker.join();
    };
    EXPECT_DEATH(offThread([this] { sender.publish(pingAbout(&item, 1)); }), "Publication off the GUI thread");
    EXPECT_DEATH(offThread([this] {
                     Probe probe("worker", journal);
                     probe.subscribe(&item);
                 }),
                 "Subscription off the GUI thread");
}

// Hears additions of children through its subscription to their parent.
class ParentWatcher
    : public Message::Subscriber<Message::Types::Added<Sample::Parent>, Message::Types::Added<Sample::Child>>
{
public:
    ParentWatcher(std::string const& watcherName, Journal& journal)
        : Message::Details::Agent(watcherName)
        , journal_(journal)
    {
    }

    void notify(Message::Types::Added<Sample::Parent> const&) override
    {
        journal_.push_back(name + ":parent");
    }

    void notify(Message::Types::Added<Sample::Child> const&) override
    {
        journal_.push_back(name + ":child");
    }

private:
    Journal& journal_;
};

class ChildSender : public Message::Publisher<Message::Types::Added<Sample::Child>>
{
public:
    ChildSender()
        : Message::Details::Agent("ChildSender")
    {
    }
};

TEST_F(DeliveryTest, MessagesAboutAChildAlsoReachTheSubscribersOfItsParent)
{
    Sample::Parent parent;
    Sample::Parent otherParent;
    Sample::Child child;
    child.parent = &parent;
    ParentWatcher watcher("watcher", journal);
    ParentWatcher other("other", journal);
    ParentWatcher everyParent("every", journal);
    watcher.subscribe(&parent);
    other.subscribe(&otherParent);
    everyParent.subscribe(static_cast<Sample::Parent const*>(nullptr));
    ChildSender childSender;

    childSender.publish(Message::Types::Added<Sample::Child>{&child});
    // The child's parent is known, so only watcher is told; every, subscribed to all parents, gets
    // nothing here.
    EXPECT_THAT(journal, ElementsAre("watcher:child"));

    journal.clear();
    child.parent = nullptr;
    childSender.publish(Message::Types::Added<Sample::Child>{&child});
    // Without a parent the message goes to the subscribers of all parents, and once, unlike the
    // doubled delivery of a ping without a target.
    EXPECT_THAT(journal, ElementsAre("every:child"));

    journal.clear();
    childSender.publish(Message::Types::Added<Sample::Child>{nullptr});
    EXPECT_THAT(journal, IsEmpty());
}

} // namespace
