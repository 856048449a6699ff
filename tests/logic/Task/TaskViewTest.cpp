/*
 * Checks that a view turns one changed record into callbacks for the fields that differ, and that
 * flags are reported only when they turn on. Each case prepares a value, lets a journal take a
 * copy of it, edits the value and passes it back as the change. The journal lists the callbacks in
 * the order they come, and that list is compared with the expected one.
 */
#include "Task/View.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using testing::ElementsAreArray;

namespace {

// Owns one record and notes the field callbacks, with the argument form first.
class FieldJournal : public Task::View
{
public:
    // Agent is a virtual base, so this most derived class has to construct it itself.
    FieldJournal()
        : Message::Details::Agent("FieldJournal")
    {
    }

    ~FieldJournal()
    {
        while (!records.empty())
        {
            Task::Object* const record = records.begin()->second;
            // Has to come before the delete, while the pointer is still valid; the loop also
            // relies on it to take the entry out of records.
            forget(record);
            delete record;
        }
    }

    // Stores a heap copy that the destructor deletes, and clears the calls noted while adding, so
    // that a case sees only those of its change.
    Task::Object* take(Task::Object const& value)
    {
        auto* record = new Task::Object(value);
        doAdd(record, true);
        calls.clear();
        return record;
    }

    void change(Task::Object const* record, Task::Object value)
    {
        doChange(record, &value);
    }

    std::vector<std::string> calls;

protected:
    // Noted before the base call, because the base version calls the form without argument; the
    // other order would reverse each pair.
    void typeChanged(Task::Object const* record) override { note("typeChanged(r)", record); Task::View::typeChanged(record); }
    void executorChanged(Task::Object const* record) override { note("executorChanged(r)", record); Task::View::executorChanged(record); }
    void progressChanged(Task::Object const* record) override { note("progressChanged(r)", record); Task::View::progressChanged(record); }
    void isStarted(Task::Object const* record) override { note("isStarted(r)", record); Task::View::isStarted(record); }
    void isCancelled(Task::Object const* record) override { note("isCancelled(r)", record); Task::View::isCancelled(record); }
    void isFinished(Task::Object const* record) override { note("isFinished(r)", record); Task::View::isFinished(record); }
    void typeChanged() override { calls.push_back("typeChanged()"); }
    void executorChanged() override { calls.push_back("executorChanged()"); }
    void progressChanged() override { calls.push_back("progressChanged()"); }
    void isStarted() override { calls.push_back("isStarted()"); }
    void isCancelled() override { calls.push_back("isCancelled()"); }
    void isFinished() override { calls.push_back("isFinished()"); }
    // No expected list names this call, so a case fails if it is made.
    void taskChanged(Task::Object const*, Task::Object const*, Task::Object const*) override { calls.push_back("taskChanged(r,old,now)"); }

private:
    void note(char const* call, Task::Object const* record)
    {
        // A callback with a pointer that is not in records leaves a text that no case expects.
        calls.push_back(records.count(record) != 0 ? call : "unknown record");
    }
};

struct FieldCase
{
    char const* name;
    std::function<void(Task::Object&)> before;
    std::function<void(Task::Object&)> after;
    std::vector<std::string> expected;
};

Task::Object::Executor someExecutor;
// NaN is unequal even to itself, so going from NaN to NaN still counts as changed progress.
double const nan = std::numeric_limits<double>::quiet_NaN();

std::vector<FieldCase> const fieldCases = {
    {"nothing", [](Task::Object&) {}, [](Task::Object&) {}, {}},
    {"type", [](Task::Object&) {}, [](Task::Object& r) { r.type = Task::Object::Decoding; },
     {"typeChanged(r)", "typeChanged()"}},
    {"executor", [](Task::Object&) {}, [](Task::Object& r) { r.executor = &someExecutor; },
     {"executorChanged(r)", "executorChanged()"}},
    {"progress", [](Task::Object&) {}, [](Task::Object& r) { r.progress = 0.5; },
     {"progressChanged(r)", "progressChanged()"}},
    {"NaN progress on both sides", [](Task::Object& r) { r.progress = nan; }, [](Task::Object& r) { r.progress = nan; },
     {"progressChanged(r)", "progressChanged()"}},
    {"flags turn on", [](Task::Object&) {},
     [](Task::Object& r) { r.isStarted = true; r.isCancelled = true; r.isFinished = true; },
     {"isStarted(r)", "isStarted()", "isCancelled(r)", "isCancelled()", "isFinished(r)", "isFinished()"}},
    {"flags turn off", [](Task::Object& r) { r.isStarted = true; r.isCancelled = true; r.isFinished = true; },
     [](Task::Object& r) { r.isStarted = false; r.isCancelled = false; r.isFinished = false; }, {}},
    {"all fields, in field order", [](Task::Object&) {},
     [](Task::Object& r) {
         // Assigned out of field order, so the expected order has to come from the view; isStarted
         // and isCancelled stay false and give no call.
         r.isFinished = true;
         r.progress = 1.0;
         r.type = Task::Object::Processing;
         r.executor = &someExecutor;
     },
     {"typeChanged(r)", "typeChanged()", "executorChanged(r)", "executorChanged()", "progressChanged(r)",
      "progressChanged()", "isFinished(r)", "isFinished()"}},
};

// The typed view replaces the whole-record callback by one callback per changed field.
TEST(TaskView, ChangeCallsOneCallbackPerChangedField)
{
    for (FieldCase const& fieldCase : fieldCases)
    {
        SCOPED_TRACE(fieldCase.name);
        FieldJournal journal;
        Task::Object value;
        fieldCase.before(value);
        Task::Object const* record = journal.take(value);
        // Edits the value the record was copied from: in the case where flags turn off, the record
        // holds three true flags and the value now three false ones.
        fieldCase.after(value);

        journal.change(record, value);

        EXPECT_THAT(journal.calls, ElementsAreArray(fieldCase.expected));
    }
}

} // namespace
