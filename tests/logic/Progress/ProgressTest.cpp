/*
 * Checks a progress record's defaults and log text, and the rule that a cancelled record stays
 * cancelled and each view hears of it once. In the cancel tests FakeOwner takes the records that a
 * Watcher starts, applies the changes it is sent and deletes a record on removal, while both sides
 * count their canceled callbacks. Each of those tests ends by finishing its record, which frees
 * it, so the pointer must not be used after that.
 */
#include "Progress/View.h"

#include "Types/String.h"

#include "serialize/ILogger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using testing::HasSubstr;

namespace {

// Owns every progress record as the dialog controller does: once a record is cancelled,
// every later change it accepts keeps it cancelled.
class FakeOwner : public Progress::View
{
public:
    FakeOwner()
        : Message::Details::Agent("FakeOwner")
    {
        owner.adder.subscribe(nullptr);
    }

    ~FakeOwner()
    {
        // Takes the first entry afresh each time, because forget has to take the record out of the
        // map for the loop to end. Forgetting comes before deleting so that the view never keeps a
        // freed record.
        while (!records.empty())
        {
            Progress::Object* const record = records.begin()->second;
            forget(record);
            delete record;
        }
    }

    // What pressing the cancel button of the record's dialog does.
    void pressCancel(Progress::Object const* record)
    {
        // Starts from a copy of the record, so the change alters the flag and leaves the other
        // fields as they are.
        Progress::Object value(*record);
        value.isCanceled = true;
        doChange(record, &value);
    }

    int canceledCalls = 0;

protected:
    void changeRequested(Progress::Object* record, Progress::Object* value) override
    {
        // Has to run before the base class applies the value. With the record cancelled and an
        // incoming false, the value becomes true, so the flag can be set but not cleared.
        value->isCanceled = value->isCanceled || record->isCanceled;
        View::changeRequested(record, value);
    }

    void removeRequested(Progress::Object* record) override
    {
        // The base class handles the removal while the record still exists; deleting first would
        // hand it a dangling pointer.
        View::removeRequested(record);
        delete record;
    }

    void canceled(Progress::Object const*) override
    {
        ++canceledCalls;
    }
};

// A sender of progress records, or a view that only watches one.
class Watcher : public Progress::View
{
public:
    Watcher()
        : Message::Details::Agent("Watcher")
    {
    }

    Progress::Object const* start(bool canceled = false)
    {
        // The sender allocates the record but does not free it; the owner deletes it when the
        // removal is requested.
        auto* record = new Progress::Object;
        record->total = 3;
        record->isCanceled = canceled;
        doAdd(record, false);
        return record;
    }

    void setPassed(Progress::Object const* record, int passed)
    {
        // The chain commits when it goes out of scope, so the new value is in place once the
        // method returns.
        SetterChain chain(*this, record);
        chain->passed = passed;
    }

    void clearCanceled(Progress::Object const* record)
    {
        SetterChain chain(*this, record);
        chain->isCanceled = false;
    }

    void watch(Progress::Object const* record)
    {
        progressObserve(record);
    }

    void unwatch(Progress::Object const* record)
    {
        progressForget(record);
    }

    void finish(Progress::Object const* record)
    {
        doRemove(record);
    }

    int canceledCalls = 0;

protected:
    void canceled(Progress::Object const*) override
    {
        ++canceledCalls;
    }
};

TEST(ProgressObject, NewRecordDefaultsAndLogDump)
{
    Progress::Object const record;
    std::ostringstream dump;

    Serialize::ILogger::fullDump(dump, &record);

    EXPECT_EQ(record.GetNameInArchive(), "Progress::Object");
    // Unset texts are logged as <NULL> and a false flag as N.
    EXPECT_THAT(dump.str(), HasSubstr("<Progress::Object oid=" + std::to_string(record.GetObjectId().value()) + ">"
                                      " total: 0 passed: 0 label: <NULL> title: <NULL> cancelButtonText: <NULL>"
                                      " isCanceled: N /<Progress::Object> }"));
}

TEST(ProgressObject, LogDumpShowsTheTexts)
{
    Types::String const label(QStringLiteral("Analysing file 1 of 3. Please Wait."));
    Types::String const title(QStringLiteral("Analysing files"));
    Types::String const cancel(QStringLiteral("Cancel"));
    Progress::Object record;
    record.total = 3;
    record.passed = 1;
    record.label = &label;
    record.title = &title;
    record.cancelButtonText = &cancel;
    record.isCanceled = true;
    std::ostringstream dump;

    Serialize::ILogger::fullDump(dump, &record);

    EXPECT_THAT(dump.str(), HasSubstr(" total: 3 passed: 1 label: Analysing file 1 of 3. Please Wait."
                                      " title: Analysing files cancelButtonText: Cancel isCanceled: Y"));
}

class ProgressCancel : public testing::Test
{
protected:
    // Declared before the sender, so the owner is there to take its records and is destroyed after
    // it.
    FakeOwner dialogs;
    Watcher sender;
};

TEST_F(ProgressCancel, FiresOnceWhenTheUserCancels)
{
    Progress::Object const* record = sender.start();
    EXPECT_EQ(sender.canceledCalls, 0);

    dialogs.pressCancel(record);
    EXPECT_EQ(sender.canceledCalls, 1);
    EXPECT_EQ(dialogs.canceledCalls, 1);

    sender.setPassed(record, 2);
    EXPECT_EQ(record->passed, 2);
    // The record was already cancelled before this change, so an update of another field raises no
    // second callback.
    EXPECT_EQ(sender.canceledCalls, 1);
    sender.finish(record);
}

TEST_F(ProgressCancel, ChangeClearingTheFlagLeavesTheRecordCanceled)
{
    Progress::Object const* record = sender.start();
    dialogs.pressCancel(record);

    sender.clearCanceled(record);

    // The sender asked for false, but the owner merged in the current true, so neither side sees
    // the flag change.
    EXPECT_TRUE(record->isCanceled);
    EXPECT_EQ(sender.canceledCalls, 1);
    EXPECT_EQ(dialogs.canceledCalls, 1);
    sender.finish(record);
}

TEST_F(ProgressCancel, FiresWhenWatchingARecordAlreadyCanceledButNotOnForget)
{
    Progress::Object const* record = sender.start();
    dialogs.pressCancel(record);
    Watcher late;

    // This view was not watching when cancel was pressed; starting to watch a cancelled record
    // counts as hearing of it for the first time.
    late.watch(record);
    EXPECT_EQ(late.canceledCalls, 1);

    late.unwatch(record);
    EXPECT_EQ(late.canceledCalls, 1);
    sender.finish(record);
}

TEST_F(ProgressCancel, OwnerTakingACanceledRecordFiresOnBothSides)
{
    Progress::Object const* record = sender.start(true);

    EXPECT_EQ(dialogs.canceledCalls, 1);
    EXPECT_EQ(sender.canceledCalls, 1);
    sender.finish(record);
    // Removing a cancelled record adds no further callback.
    EXPECT_EQ(sender.canceledCalls, 1);
}

} // namespace
