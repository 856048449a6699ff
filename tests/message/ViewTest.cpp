/*
 * Checks how views agree on who owns a record, who observes it and who hears of a change. The
 * recorders of the fixture write to one journal, so it shows the order between views as well as
 * within one. The helpers arrival, change and leaving build the run of callbacks expected from one
 * view, and joined strings such runs together in the order the views should be told. The last
 * tests edit through a SetterChain, which commits when it goes out of scope.
 */
#include "LogCapture.h"
#include "Records.h"

#include "Message/View.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Item = Sample::Item;
using Journal = std::vector<std::string>;

// Notes every callback as "<name>:<callback>(<records>)", naming the record under test "r",
// a record with value 0 "empty" and any other record "v<value>".
class Recorder : public Message::View<Item>
{
public:
    Recorder(std::string const& viewName, Journal& journal)
        : Message::Details::Agent(viewName)
        , journal_(journal)
    {
    }

    using Message::View<Item>::addRequested;

    // Compared by address only, never read; while it is null, records are labelled by their value.
    Item const* subject = nullptr;
    // Set while the owner side is subscribed to the subject when `removed(r)` runs.
    bool ownerSubscribedAtRemoval = false;

protected:
    void added(Item const* record) override
    {
        note("added(" + label(record) + ")");
        Message::View<Item>::added(record);
    }

    void removed(Item const* record) override
    {
        ownerSubscribedAtRemoval = owner.objects.count(record) != 0;
        note("removed(" + label(record) + ")");
        Message::View<Item>::removed(record);
    }

    void changed(Item const* record, Item const* old) override
    {
        note("changed(" + label(record) + "," + label(old) + ")");
    }

    void changed(Item const* record, Item const* old, Item const* now) override
    {
        note("changed(" + label(record) + "," + label(old) + "," + label(now) + ")");
    }

    void added() override { note("added()"); }
    void removed() override { note("removed()"); }
    void changed() override { note("changed()"); }
    void changed(Item const* record) override { note("changed(" + label(record) + ")"); }

    void addRequested(Item* record) override
    {
        note("addRequested");
        Message::View<Item>::addRequested(record);
    }

private:
    std::string label(Item const* record) const
    {
        // Tested before the value, so the record under test is r whatever it holds, while a
        // separate object with its old value reads v7.
        if (record == subject)
            return "r";
        if (record->value == 0)
            return "empty";
        return "v" + std::to_string(record->value);
    }

    void note(std::string const& callback)
    {
        journal_.push_back(name + ":" + callback);
    }

    Journal& journal_;
};

std::vector<std::string> arrival(std::string const& view)
{
    // No changed(r,empty) appears: arrival and departure use the three-record form, and the
    // two-record form comes only with a change of value.
    return {view + ":added(r)", view + ":added()", view + ":changed(r,empty,r)", view + ":changed(r)",
            view + ":changed()"};
}

std::vector<std::string> change(std::string const& view, std::string const& old)
{
    return {view + ":changed(r," + old + ",r)", view + ":changed(r," + old + ")", view + ":changed(r)",
            view + ":changed()"};
}

std::vector<std::string> leaving(std::string const& view)
{
    return {view + ":changed(r,r,empty)", view + ":changed(r)", view + ":changed()", view + ":removed(r)",
            view + ":removed()"};
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> result;
    for (auto const& part : parts)
        result.insert(result.end(), part.begin(), part.end());
    return result;
}

// An owner that takes every new item, a watcher that observes every item from its arrival,
// and a requester that asks the owner for its edits.
class ViewTest : public testing::Test
{
protected:
    ViewTest()
    {
        record.value = 7;
        for (Recorder* view : {&owner, &watcher, &requester})
            view->subject = &record;
        // Null stands for any record. The first owner is the recorder and the second its owner
        // side, which now hears add requests; the watcher's observer side hears arrivals. The
        // requester gets neither.
        owner.owner.adder.subscribe(nullptr);
        watcher.observer.adder.subscribe(nullptr);
    }

    // Declared before the recorders, so that the journal and the record are destroyed after the
    // views that point at them.
    Journal journal;
    Item record;
    Recorder owner{"owner", journal};
    Recorder watcher{"watcher", journal};
    Recorder requester{"requester", journal};
};

TEST_F(ViewTest, OwnerHearsOfANewRecordBeforeItsObservers)
{
    owner.doAdd(&record, true);

    EXPECT_EQ(journal, joined({{"owner:addRequested"}, arrival("owner"), arrival("watcher")}));
    // records maps a record to itself when owned and to null when observed. at() throws for a
    // missing key, so the null below means observed and not unknown.
    EXPECT_EQ(owner.records.at(&record), &record);
    EXPECT_EQ(watcher.records.at(&record), nullptr);
}

TEST_F(ViewTest, RequestedRecordArrivesObservedWhenTheOwnerAnnouncesIt)
{
    {
        Recorder::SetterChain chain(requester, &record, false);
        chain->value = 9;
    }

    // The requester comes before the watcher because it is subscribed to this record, while the
    // watcher hears of it through its subscription to all records.
    EXPECT_EQ(journal, joined({{"owner:addRequested"}, arrival("owner"), arrival("requester"), arrival("watcher")}));
    EXPECT_EQ(record.value, 9);
    EXPECT_EQ(requester.records.at(&record), nullptr);
    EXPECT_EQ(owner.records.at(&record), &record);
}

TEST_F(ViewTest, AddRequestNobodyTakesLeavesTheRequesterSubscribedWithoutTheRecord)
{
    owner.owner.adder.unsubscribe(nullptr);

    requester.doAdd(&record, false);

    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(requester.records, IsEmpty());
    // The request subscribed the requester in advance, and nothing undoes that when no owner
    // answers.
    EXPECT_EQ(requester.observer.objects.count(&record), 1u);
}

TEST_F(ViewTest, ObserverAdderDoesNotRepeatTheArrivalOfARecordTheViewRequested)
{
    watcher.doAdd(&record, false);

    EXPECT_EQ(journal, joined({{"owner:addRequested"}, arrival("owner"), arrival("watcher")}));
}

TEST_F(ViewTest, ChangeRequestReachesEveryViewAndLeavesTheRequestersValueAlone)
{
    owner.doAdd(&record, true);
    requester.observe(&record);
    journal.clear();

    Item value;
    value.value = 9;
    requester.doChange(&record, &value);

    // Watcher before requester follows from their order as fixture members, since delivery goes by
    // ascending address.
    EXPECT_EQ(journal, joined({change("owner", "v7"), change("watcher", "v7"), change("requester", "v7")}));
    EXPECT_EQ(record.value, 9);
    EXPECT_EQ(value.value, 9);
}

TEST_F(ViewTest, OwnerChangeSwapsTheValueInAndLeavesTheValueEmpty)
{
    owner.doAdd(&record, true);
    journal.clear();

    Item value;
    value.value = 9;
    owner.doChange(&record, &value);

    EXPECT_EQ(journal, joined({change("owner", "v7"), change("watcher", "v7")}));
    EXPECT_EQ(record.value, 9);
    // The value ends up empty, holding neither its 9 nor the record's former 7; after a request,
    // as in the test above, it keeps the 9.
    EXPECT_EQ(value.value, 0);
}

TEST_F(ViewTest, RequestsAboutRecordsTheOwnerDoesNotOwnAreIgnored)
{
    // The owner only observes, so the requests have nobody to carry them out and the record keeps
    // its 7.
    owner.observe(&record);
    requester.observe(&record);
    journal.clear();

    Item value;
    value.value = 9;
    requester.doChange(&record, &value);
    requester.doRemove(&record);

    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(record.value, 7);
}

TEST_F(ViewTest, RemoveRequestIsAnnouncedWhileTheOwnerStillHoldsTheRecord)
{
    owner.doAdd(&record, true);
    journal.clear();

    watcher.doRemove(&record);

    EXPECT_EQ(journal, joined({leaving("watcher"), leaving("owner")}));
    // True here because the owner learned of the removal through a request; its own doRemove in
    // the next test gives false.
    EXPECT_TRUE(owner.ownerSubscribedAtRemoval);
    EXPECT_EQ(owner.owner.objects.count(&record), 0u);
    EXPECT_THAT(owner.records, IsEmpty());
    EXPECT_THAT(watcher.records, IsEmpty());
    EXPECT_EQ(watcher.observer.objects.count(&record), 0u);
}

TEST_F(ViewTest, OwnerRemovalUnsubscribesBeforeItsCallbacks)
{
    owner.doAdd(&record, true);
    journal.clear();

    owner.doRemove(&record);

    EXPECT_EQ(journal, joined({leaving("watcher"), leaving("owner")}));
    // removed(r) is in the journal, so this false was recorded in the callback and is not just the
    // initial value.
    EXPECT_FALSE(owner.ownerSubscribedAtRemoval);
    EXPECT_THAT(owner.records, IsEmpty());
}

TEST_F(ViewTest, ObservingAnOwnedRecordMakesItObserved)
{
    owner.doAdd(&record, true);
    journal.clear();

    owner.observe(&record);

    EXPECT_EQ(journal, arrival("owner"));
    EXPECT_EQ(owner.records.at(&record), nullptr);
}

TEST_F(ViewTest, ForgettingSendsNothing)
{
    owner.doAdd(&record, true);
    requester.observe(&record);
    journal.clear();

    requester.forget(&record);

    EXPECT_EQ(journal, leaving("requester"));
    EXPECT_THAT(requester.records, IsEmpty());
    EXPECT_EQ(requester.observer.objects.count(&record), 0u);
}

TEST_F(ViewTest, DestroyingAnOwnerPublishesNothingAndDeletesNothing)
{
    auto heapRecord = std::make_unique<Item>();
    heapRecord->value = 3;
    Journal doomedJournal;
    auto doomed = std::make_unique<Recorder>("doomed", doomedJournal);
    owner.owner.adder.unsubscribe(nullptr);
    doomed->owner.adder.subscribe(nullptr);
    doomed->doAdd(heapRecord.get(), true);
    journal.clear();
    doomedJournal.clear();

    {
        LogCapture capture(3);
        doomed.reset();
        EXPECT_THAT(capture.texts(), ElementsAre("doomed: destroyed"));
    }
    EXPECT_THAT(doomedJournal, IsEmpty());
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(heapRecord->value, 3);

    // Its subscriptions went with it: requests about the record reach nobody.
    Item value;
    value.value = 4;
    watcher.doChange(heapRecord.get(), &value);
    watcher.doRemove(heapRecord.get());
    EXPECT_EQ(heapRecord->value, 3);
    // No removal was announced, so the watcher still observes the record.
    EXPECT_EQ(watcher.records.count(heapRecord.get()), 1u);
    // The watcher belongs to the fixture and outlives the heap record, so it drops the pointer
    // first.
    watcher.forget(heapRecord.get());
}

TEST_F(ViewTest, SetterChainCommitsAChangeAlsoWhenNothingWasEdited)
{
    owner.doAdd(&record, true);
    journal.clear();

    {
        Recorder::SetterChain chain(requester, &record);
    }

    // The requester is absent because it never observed the record; asking for a change does not
    // depend on that.
    EXPECT_EQ(journal, joined({change("owner", "v7"), change("watcher", "v7")}));
}

Recorder::SetterChain raised(Recorder& view, Item const* target)
{
    Recorder::SetterChain chain(view, target);
    // The edit stays in the chain: the commit later reports the old value as v7, not v8.
    chain->value += 1;
    return chain;
}

TEST_F(ViewTest, MovedSetterChainCommitsOnce)
{
    owner.doAdd(&record, true);
    journal.clear();

    {
        Recorder::SetterChain chain = raised(requester, &record);
        Recorder::SetterChain moved(std::move(chain));
        moved->value += 1;
    }

    // The 7 was raised once in the helper and once here. A commit from the moved-from chain would
    // add a second run of callbacks.
    EXPECT_EQ(journal, joined({change("owner", "v7"), change("watcher", "v7")}));
    EXPECT_EQ(record.value, 9);
}

TEST_F(ViewTest, ChangeChainWithoutARecordCommitsNothing)
{
    {
        Recorder::SetterChain chain(requester, nullptr);
        // The chain still offers a value to edit without a record; it is dropped at the end of the
        // scope.
        chain->value = 5;
    }

    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(ViewTest, AddChainWithoutARecordCreatesOneForTheOwner)
{
    Item* created = nullptr;
    {
        Recorder::SetterChain chain(requester, nullptr, false);
        chain->value = 5;
        // Taken while the chain lives; the owner then receives this very object and no copy of it.
        created = &*chain;
    }

    ASSERT_EQ(owner.records.count(created), 1u);
    EXPECT_EQ(owner.records.at(created), created);
    EXPECT_EQ(created->value, 5);
    // Views let go of records without deleting them, so the test does that itself, after the
    // pointer has left the views.
    owner.doRemove(created);
    delete created;
}

} // namespace
