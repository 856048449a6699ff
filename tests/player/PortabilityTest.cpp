/*
 * Exercises the small platform layer beneath the player: waitable events, threads that can start
 * suspended, a periodic timer, a microsecond clock and an observer list. Events and threads share
 * overloaded wait and close functions, so the same calls appear with either kind of handle. Tests
 * that cross threads pass results through atomics and wait on a handle before they check them.
 * Objects a callback writes to are declared outside the scope of the timer that calls it.
 */
#include "PlayerFakes.h"

#include "Zanvel/Core/EventHandlerList.h"
#include "Zanvel/Player/PlayerEvent.h"
#include "Zanvel/Player/PlayerThread.h"
#include "Zanvel/Player/SmartTimer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Zanvel::Player;
using PlayerTest::eventually;

namespace {

struct EventCase
{
    bool manualReset;
    bool initial;
    unsigned int firstWait;
    unsigned int secondWait;
};

class PlayerEventWaits : public ::testing::TestWithParam<EventCase>
{
};

// Both waits use a timeout of 0, so neither blocks, and the second one shows whether the first
// consumed the signal. An automatic event that starts signalled gives signalled and then timeout;
// a manual one gives signalled twice.
TEST_P(PlayerEventWaits, GiveSignalledOrTimeoutAndResetOnlyAutoEvents)
{
    EventCase const c = GetParam();
    PlayerEvent* event = PlayerCreateEvent(c.manualReset, c.initial);
    EXPECT_EQ(PlayerWaitForSingleObject(event, 0), c.firstWait);
    EXPECT_EQ(PlayerWaitForSingleObject(event, 0), c.secondWait);
    PlayerCloseHandle(event);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerEventWaits,
                         ::testing::Values(EventCase{false, true, PlayerWaitSignalled, PlayerWaitTimeout},
                                           EventCase{true, true, PlayerWaitSignalled, PlayerWaitSignalled},
                                           EventCase{false, false, PlayerWaitTimeout, PlayerWaitTimeout},
                                           EventCase{true, false, PlayerWaitTimeout, PlayerWaitTimeout}));

TEST(PlayerEvent, NullEventWaitsGiveZero)
{
    // The cast picks the event overload, since threads are waited on through the same name. The
    // wait has no limit, so the test would hang if a null event were not answered at once.
    EXPECT_EQ(PlayerWaitForSingleObject(static_cast<PlayerEvent*>(nullptr), kPlayerInfinite), 0u);
    EXPECT_EQ(PlayerSetEvent(nullptr), 0);
    PlayerResetEvent(nullptr);
    PlayerCloseHandle(static_cast<PlayerEvent*>(nullptr));
}

TEST(PlayerEvent, EightWaitsWithoutLimitUntilAnotherThreadSignals)
{
    PlayerEvent* event = PlayerCreateEvent(false, false);
    std::atomic<bool> signalled{false};
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Set before the signal, so that the woken waiter must find it true; in the other order
        // the check below could run first.
        signalled = true;
        PlayerSetEvent(event);
    });
    EXPECT_EQ(PlayerWaitForSingleObject(event, kPlayerInfinite), PlayerWaitSignalled);
    EXPECT_TRUE(signalled);
    // The signaller may still be inside PlayerSetEvent when the wait returns, so it is joined
    // before the event is closed.
    signaller.join();
    PlayerCloseHandle(event);
}

TEST(PlayerEvent, ResetClearsAManualEvent)
{
    PlayerEvent* event = PlayerCreateEvent(true, true);
    PlayerResetEvent(event);
    EXPECT_EQ(PlayerWaitForSingleObject(event, 1), PlayerWaitTimeout);
    PlayerCloseHandle(event);
}

unsigned int countUntilStopped(PlayerThread* thread)
{
    auto* counter = static_cast<std::atomic<int>*>(thread->userData());
    // The pause check comes before the count, so a thread created suspended leaves the counter at
    // 0 until it is resumed.
    thread->block_while_paused();
    ++*counter;
    return 0;
}

TEST(PlayerThreadTest, EmptyThreadsGiveAllBitsSet)
{
    boost::shared_ptr<PlayerThread> none;
    EXPECT_EQ(PlayerSuspendThread(none), static_cast<unsigned int>(-1));
    EXPECT_EQ(PlayerResumeThread(none), static_cast<unsigned int>(-1));
    EXPECT_EQ(PlayerWaitForSingleObject(none, kPlayerInfinite), 0u);
}

TEST(PlayerThreadTest, ASuspendedThreadRunsOnlyOnceResumed)
{
    std::atomic<int> runs{0};
    PlayerThreadId id = 0;
    auto thread = PlayerCreateThread(0, &countUntilStopped, &runs, kPlayerCreateSuspended, &id);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, PlayerGetCurrentThreadId());
    EXPECT_TRUE(thread->is_paused());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(PlayerResumeThread(thread), 1u);
    // The count is read straight after this wait, so the test relies on it lasting until the body
    // has finished, even though 0 is passed.
    EXPECT_EQ(PlayerWaitForSingleObject(thread, 0), 0u);
    EXPECT_EQ(runs, 1);
    PlayerCloseHandle(thread);
    // Closing takes the caller's pointer by reference and empties it.
    EXPECT_FALSE(thread);
}

std::atomic<int> g_timerCallbacks{0};
std::atomic<bool> g_callbackInside{false};

// The user pointer is the address of an atomic counter in disguise and is cast back here. The
// count rises before the flag falls, so a cleared flag after teardown implies at least one
// finished call. The 50 ms sleep leaves time to begin the teardown while the callback is still
// running.
void slowTimerCallback(unsigned long, unsigned int, unsigned int* user, unsigned int*, unsigned int*)
{
    g_callbackInside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++*reinterpret_cast<std::atomic<int>*>(user);
    g_callbackInside = false;
}

TEST(SmartTimerTest, TeardownWaitsForTheCallbackInProgress)
{
    std::atomic<int> calls{0};
    {
        // The inner scope destroys the timer before the checks, while the counter it writes to is
        // still alive.
        SmartTimer timer(1, &slowTimerCallback, reinterpret_cast<unsigned int*>(&calls), SmartTimer::kCallFunction);
        ASSERT_TRUE(eventually([] { return g_callbackInside.load(); }));
    }
    EXPECT_FALSE(g_callbackInside);
    EXPECT_GE(calls, 1);
}

TEST(SmartTimerTest, EventModeSignalsTheEvent)
{
    PlayerEvent* event = PlayerCreateEvent(false, false);
    {
        SmartTimer timer(1, event, nullptr, SmartTimer::kSignalEvent);
        EXPECT_EQ(PlayerWaitForSingleObject(event, kPlayerInfinite), PlayerWaitSignalled);
    }
    PlayerCloseHandle(event);
}

TEST(PlayerClock, CountsMicrosecondsInSixtyFourBits)
{
    unsigned long long const first = timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    unsigned long long const second = timeGetTime();
    EXPECT_GE(second - first, 2000u);
    // A 32-bit count of microseconds wraps after 4294967296 of them, about 4295 seconds. The
    // operand of sizeof is not evaluated, so this checks the return type without reading the
    // clock.
    static_assert(sizeof(timeGetTime()) == 8, "the clock must not wrap after 71 minutes");
}

struct Counter
{
    virtual ~Counter() = default;
    virtual void Count(int step) = 0;
};

struct CountingHandler : Counter
{
    void Count(int step) override { total += step; }
    int total = 0;
};

TEST(EventHandlerList, DeliversToEachObserverOnceAndIgnoresUnknownRemovals)
{
    Zanvel::Core::EventHandlerList<Counter> list;
    CountingHandler first;
    CountingHandler second;
    list.RegisterEventHandler(&first);
    // Registering the same observer twice must leave one entry: a second delivery of 3 would make
    // the total 6.
    list.RegisterEventHandler(&first);
    list.RegisterEventHandler(nullptr);
    list.UnregisterEventHandler(&second);
    EXPECT_EQ(list.Count(), 1u);
    list.Dispatch(&Counter::Count, 3);
    EXPECT_EQ(first.total, 3);
    list.UnregisterEventHandler(&first);
    list.Dispatch(&Counter::Count, 3);
    EXPECT_EQ(first.total, 3);
}

} // namespace
