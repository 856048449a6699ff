/*
 * Checks Connection::RawObject, the table that maps source addresses to the addresses of their
 * linked targets in src2tgt. The tests cover its edits, copying and swapping, its archive form and
 * its two log forms. They share a fixture with two sources and two targets, whose readable names
 * replace addresses in the recorded calls.
 */
#include "RecordingArchive.h"
#include "RecordingView.h"

#include "Connection/RawObject.h"
#include "serialize/FormatterLog.h"
#include "serialize/ObjectFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <utility>

namespace ConnectionTest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Links = Connection::RawObject::Links;

class RawObjectTest : public ::testing::Test
{
protected:
    RawObjectTest()
    {
        // Gives the array elements the names s0, s1, t0 and t1, by which the expected log calls
        // refer to them.
        names.add(sources, "s");
        names.add(targets, "t");
    }

    // s0 -> {}, s1 -> {t0, t1}
    Connection::RawObject linkedTable() const
    {
        Connection::RawObject table;
        table.sourceType = &typeid(Source);
        table.targetType = &typeid(Target);
        // Sources and targets are added in reverse, s1 before s0 and t1 before t0. The log test
        // expects them in ascending order, so it would notice output that merely followed
        // insertion.
        table.addConnection(&sources[1], &targets[1]);
        table.addConnection(&sources[1], &targets[0]);
        table.addSource(&sources[0]);
        return table;
    }

    // Elements of one array have ascending addresses, which is what makes an order by address
    // predictable in the tests.
    Source sources[2];
    Target targets[2];
    Names names;
};

TEST_F(RawObjectTest, EditsChangeOnlyWhatTheyName)
{
    // The table stores untyped addresses, so the expected maps are written with void const* too.
    void const* const s0 = &sources[0];
    void const* const s1 = &sources[1];
    void const* const t0 = &targets[0];
    void const* const t1 = &targets[1];
    struct Case
    {
        char const* name;
        std::function<void(Connection::RawObject&)> edit;
        Links expected;
    };
    // A listed source with no targets differs from an unlisted one: removing its last connection
    // leaves {s0, {}}, and only removeSource gives an empty map. The first case shows that
    // removeConnection even adds s1 with an empty set, although s1 was not in the table.
    Case const cases[] = {
        {"removeConnection lists an unlisted source", [&](auto& table) { table.removeConnection(s1, t0); },
            {{s0, {t0, t1}}, {s1, {}}}},
        {"removeSource of an unlisted source", [&](auto& table) { table.removeSource(s1); }, {{s0, {t0, t1}}}},
        {"addConnection of a present pair", [&](auto& table) { table.addConnection(s0, t0); }, {{s0, {t0, t1}}}},
        {"addSource keeps the connections", [&](auto& table) { table.addSource(s0); }, {{s0, {t0, t1}}}},
        {"last connection removed", [&](auto& table) { table.removeConnection(s0, t0); table.removeConnection(s0, t1); },
            {{s0, {}}}},
        {"removeConnections keeps the source", [&](auto& table) { table.removeConnections(s0); }, {{s0, {}}}},
        {"removeSource drops the connections", [&](auto& table) { table.removeSource(s0); }, {}},
    };
    for (Case const& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // Each case starts from a new table holding s0 -> {t0, t1}, so no case depends on another.
        Connection::RawObject table;
        table.addConnection(s0, t0);
        table.addConnection(s0, t1);
        testCase.edit(table);
        EXPECT_EQ(table.src2tgt, testCase.expected);
    }
}

TEST_F(RawObjectTest, CopiesAndSwapsMoveValuesButKeepIds)
{
    Connection::RawObject const original = linkedTable();
    Connection::RawObject copy(original);
    // An id belongs to the object and not to its value: a copy gets its own, while links and types
    // are taken over.
    EXPECT_NE(copy.GetObjectId(), original.GetObjectId());
    EXPECT_EQ(copy.src2tgt, original.src2tgt);
    EXPECT_EQ(copy.targetType, &typeid(Target));

    Connection::RawObject assigned;
    // Noted before the assignment, which must replace the values but leave this id in place.
    auto const assignedId = assigned.GetObjectId();
    assigned = original;
    EXPECT_EQ(assigned.GetObjectId(), assignedId);
    EXPECT_EQ(assigned.src2tgt, original.src2tgt);
    EXPECT_EQ(assigned.sourceType, &typeid(Source));

    Connection::RawObject empty;
    auto const emptyId = empty.GetObjectId();
    auto const copyId = copy.GetObjectId();
    // Links and types change places while both ids stay: the empty table ends with the links of
    // the original, and the copy with no links and a null target type.
    std::swap(empty, copy);
    EXPECT_EQ(empty.GetObjectId(), emptyId);
    EXPECT_EQ(copy.GetObjectId(), copyId);
    EXPECT_EQ(empty.src2tgt, original.src2tgt);
    EXPECT_EQ(empty.targetType, &typeid(Target));
    EXPECT_THAT(copy.src2tgt, IsEmpty());
    EXPECT_EQ(copy.targetType, nullptr);
}

// Links are run-time state: the archive carries the table's body and nothing else.
TEST_F(RawObjectTest, ArchiveRoundTripGivesAnEmptyTable)
{
    Connection::RawObject const table = linkedTable();
    SerializeTest::BodyArchive archive;
    table.Serialize(archive);
    ASSERT_THAT(SerializeTest::callList(archive.recording()), ElementsAre("body Connection", "end Connection"));
    // The first recorded call is the start of the body, and its number is the id of the table that
    // was written.
    EXPECT_EQ(archive.recording().front().natural, table.GetObjectId().value());

    // The factory creates the object from the name used in the archive, so this also checks that
    // the type is known under "Connection".
    std::unique_ptr<Serialize::ISerializable> const created(Serialize::ObjectFactory().CreateObject("Connection"));
    auto* const readBack = dynamic_cast<Connection::RawObject*>(created.get());
    ASSERT_NE(readBack, nullptr);
    // Replays the archive recorded above. The table had two sources and two links, and none of
    // them may come back.
    readBack->Deserialize(archive);
    EXPECT_TRUE(archive.replayedAll());
    EXPECT_EQ(readBack->GetNameInArchive(), "Connection");
    EXPECT_THAT(readBack->src2tgt, IsEmpty());
    EXPECT_EQ(readBack->sourceType, nullptr);
    EXPECT_EQ(readBack->targetType, nullptr);
}

TEST_F(RawObjectTest, LogDumpListsEverySourceWithItsTargets)
{
    Connection::RawObject const table = linkedTable();
    SerializeTest::BodyArchive archive;
    table.Logging(archive);

    // An array is announced with its count, and its items are numbered from 1. The outer "array 2"
    // stands for the two sources: s0 follows with "array 0", as it has no targets, and s1 with
    // "array 2" for t0 and t1.
    ASSERT_THAT(SerializeTest::callList(archive.recording(), names),
        ElementsAre("body Connection", "name src2tgt", "array 2",
            "item 1", "name Key", "pointer s0", "name Value", "array 0", "array end", "item end",
            "item 2", "name Key", "pointer s1", "name Value", "array 2",
                "item 1", "name Data", "pointer t0", "item end",
                "item 2", "name Data", "pointer t1", "item end",
            "array end", "item end",
            "array end", "end Connection"));
    EXPECT_EQ(archive.recording().front().natural, table.GetObjectId().value());
}

// The same form in the text of the message log.
TEST_F(RawObjectTest, FullDumpPrintsTheLinks)
{
    Connection::RawObject table;
    table.addSource(&sources[0]);
    std::ostringstream dump;
    Serialize::ILogger::fullDump(dump, &table);
    // Addresses change from run to run, so the expected text is computed with the log's own hash
    // function and not written out.
    auto const tag = [](void const* address) {
        return Serialize::FormatterLog::hash(reinterpret_cast<std::uintptr_t>(address));
    };
    EXPECT_THAT(dump.str(), HasSubstr("<Connection oid=" + std::to_string(table.GetObjectId().value()) + ">"));
    // One source without targets prints as a list of 1 whose value is a list of 0. Only these
    // parts of the text are checked; what surrounds them may vary.
    EXPECT_THAT(dump.str(), HasSubstr("src2tgt: [(1) Key: ?" + tag(&sources[0]) + " Value: [(0) ]"));
}

} // namespace
} // namespace ConnectionTest
