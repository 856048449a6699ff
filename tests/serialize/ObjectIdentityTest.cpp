/*
 * Tests that each record draws an id of its own and keeps it for life. Construction and copying
 * draw from one counter, while assignment and swap move only the values. The last test draws ids
 * on several threads at once.
 */
#include "TestRecords.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace SerializeTest {
namespace {

using Serialize::ISerializable;

// Built by a static initialiser, before the id counter's own unit may have run its
// initialisers: it must still get the first id, and later ids must not repeat it.
Sample const g_staticRecord;

TEST(ObjectIdentity, FirstIdIsOneEvenForARecordBuiltDuringStaticInitialisation)
{
    // Holds only while no other static initialiser in the test program draws an id before this
    // record does.
    EXPECT_EQ(g_staticRecord.GetObjectId().value(), 1u);
    EXPECT_GT(ISerializable::MemoryObjectId::GetNextId().value(), g_staticRecord.GetObjectId().value());
}

TEST(ObjectIdentity, DefaultAndCopyConstructionDrawFreshIds)
{
    Box first;
    first.top = 3.0;
    Box const second;
    Box const copy(first);

    std::set<Serialize::ObjectId> const ids{first.GetObjectId(), second.GetObjectId(), copy.GetObjectId()};
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_FALSE(first.GetObjectId().isNull());
    EXPECT_EQ(copy.top, 3.0);
}

TEST(ObjectIdentity, AssignmentAndSwapMoveValuesButKeepIds)
{
    Box target;
    Box source;
    source.top = 1.5;
    Serialize::ObjectId const targetId = target.GetObjectId();
    Serialize::ObjectId const sourceId = source.GetObjectId();

    target = source;
    EXPECT_EQ(target.top, 1.5);
    EXPECT_EQ(target.GetObjectId(), targetId);

    source.top = 2.5;
    // The swap works through a temporary box with an id of its own, and none of its assignments
    // carries an id along.
    std::swap(target, source);
    EXPECT_EQ(target.top, 2.5);
    EXPECT_EQ(source.top, 1.5);
    EXPECT_EQ(target.GetObjectId(), targetId);
    EXPECT_EQ(source.GetObjectId(), sourceId);
}

TEST(ObjectIdentity, IdsDrawnOnManyThreadsAreUnique)
{
    int const threadCount = 4;
    int const idsPerThread = 2000;
    // Sized before the threads start, so the references they capture stay valid. Each thread fills
    // its own vector and needs no lock.
    std::vector<std::vector<Serialize::ObjectId>> drawn(threadCount);
    std::vector<std::thread> threads;
    for (auto& ids : drawn) {
        threads.emplace_back([&ids] {
            for (int i = 0; i < idsPerThread; ++i)
                ids.push_back(ISerializable::MemoryObjectId::GetNextId());
        });
    }
    for (auto& thread : threads)
        thread.join();

    std::set<Serialize::ObjectId> unique;
    for (auto const& ids : drawn)
        unique.insert(ids.begin(), ids.end());
    // A repeated id would be dropped by the set and leave fewer than 4 * 2000 = 8000.
    EXPECT_EQ(unique.size(), static_cast<std::size_t>(threadCount * idsPerThread));
}

} // namespace
} // namespace SerializeTest
