/*
 * Checks that a forwarded call waits for the event loop of the forwarder's thread, and that
 * destroying the forwarder cancels a call still waiting.
 */
#include "TestWaits.h"

#include "Zanvel/Util/FunctorExecutionForwarder.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A call handed over from another thread runs once, later, on the forwarder's thread.
TEST(FunctorExecutionForwarder, RunsTheCallOnceOnItsOwnThread)
{
    Zanvel::Util::FunctorExecutionForwarder forwarder;
    std::vector<QThread*> threads;
    std::thread other([&] { forwarder.Forward([&] { threads.push_back(QThread::currentThread()); }); });
    // Joining first makes the look at the list free of a race: Forward() has returned by then.
    other.join();
    EXPECT_TRUE(threads.empty()) << "nothing runs before the event loop";
    ASSERT_TRUE(waitUntil([&] { return !threads.empty(); }));
    // Pumping on gives a second, unwanted run the chance to show.
    pumpAWhile();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], QThread::currentThread());
}

TEST(FunctorExecutionForwarder, CallsPendingWhenItGoesAreDropped)
{
    std::atomic<int> calls{0};
    {
        Zanvel::Util::FunctorExecutionForwarder forwarder;
        forwarder.Forward([&] { ++calls; });
    }
    pumpAWhile();
    EXPECT_EQ(calls, 0);
}

} // namespace
