/*
 * Checks what a task record shows to an archive and to the log: the archive sees only the object's
 * start and end, while the dump lists its fields. Records come from the object factory with
 * default values or from busyRecord with values set. The last test calls an executor through its
 * base type.
 */
#include "RecordingArchive.h"

#include "Task/Object.h"

#include "serialize/FormatterLog.h"
#include "serialize/ILogger.h"
#include "serialize/ObjectFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

void expectDefaults(Task::Object const& record)
{
    EXPECT_EQ(record.type, Task::Object::General);
    EXPECT_EQ(record.executor, nullptr);
    EXPECT_EQ(record.progress, 0.0);
    EXPECT_FALSE(record.isStarted);
    EXPECT_FALSE(record.isCancelled);
    EXPECT_FALSE(record.isFinished);
}

// Leaves isCancelled at its default, so a dump of the record shows both Y and N flags.
Task::Object busyRecord(Task::Object::Executor* executor)
{
    Task::Object record;
    record.type = Task::Object::Processing;
    record.executor = executor;
    record.progress = 0.25;
    record.isStarted = true;
    record.isFinished = true;
    return record;
}

TEST(TaskObjectArchive, CreatorRegisteredUnderTaskMakesDefaultRecord)
{
    std::unique_ptr<Serialize::ISerializable> created(Serialize::ObjectFactory().CreateObject("Task"));
    auto const* record = dynamic_cast<Task::Object const*>(created.get());
    // Null covers both no object and an object of another type, and stops the test before the
    // dereferences below.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetNameInArchive(), "Task");
    expectDefaults(*record);
}

TEST(TaskObjectArchive, WritesOnlyTheObjectFrame)
{
    Task::Object::Executor executor;
    Task::Object const record = busyRecord(&executor);
    SerializeTest::BodyArchive archive;

    record.Serialize(archive);

    EXPECT_THAT(SerializeTest::callList(archive.recording()), ElementsAre("body Task", "end Task"));
}

TEST(TaskObjectArchive, ReadsOnlyTheFrameAndKeepsTheDefaults)
{
    std::unique_ptr<Serialize::ISerializable> created(Serialize::ObjectFactory().CreateObject("Task"));
    using Kind = SerializeTest::Token::Kind;
    // No field token lies between the two, so reading must go straight from start to end.
    SerializeTest::BodyArchive archive({{Kind::BodyStart, "Task"}, {Kind::BodyEnd, "Task"}});

    created->Deserialize(archive);

    EXPECT_TRUE(archive.replayedAll());
    expectDefaults(dynamic_cast<Task::Object const&>(*created));
}

TEST(TaskObjectArchive, LogDumpShowsTheSixFieldsInOrder)
{
    Task::Object::Executor executor;
    Task::Object const record = busyRecord(&executor);
    std::ostringstream dump;

    Serialize::ILogger::fullDump(dump, &record);

    // The dump names the executor by a hash of its address, which can differ between runs, so the
    // expected text is computed.
    std::string const executorTag = Serialize::FormatterLog::hash(reinterpret_cast<std::uintptr_t>(&executor));
    EXPECT_THAT(dump.str(), HasSubstr("<Task oid=" + std::to_string(record.GetObjectId().value()) + ">"
                                      " type: 1 executor: ?" + executorTag + " progress: 0.25"
                                      " isStarted: Y isCancelled: N isFinished: Y /<Task> }"));
}

// An executor that overrides only execute() runs it when the engine hands it a reporter.
TEST(TaskExecutor, ReportingFormFallsBackToThePlainOne)
{
    struct Plain : Task::Object::Executor
    {
        void execute() override { ++runs; }
        int runs = 0;
    } plain;

    // Plain's execute() hides the base overload that takes a reporter, so the call has to go
    // through the base type.
    static_cast<Task::Object::Executor&>(plain).execute(nullptr);

    EXPECT_EQ(plain.runs, 1);
}

} // namespace
