/*
 * Exercises a scheduler that merges many requests into one delayed call of a bound member
 * function. An Owner holds the scheduler and counts its calls, and the tests drive Qt's event loop
 * by hand to see when those calls arrive. A request passes through two stages, first a posted
 * event and then a timer, and several tests stop between them. The tests need a QCoreApplication
 * and run on its thread.
 */
#include "Util/Scheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

using Zanvel::Util::Scheduler;

// Runs the event loop until `done` holds or the generous limit passes; returns whether it held.
bool pumpUntil(std::function<bool()> const& done, int limitMs = 5000)
{
    QEventLoop loop;
    QTimer poll;
    // Polls done() on every tick, because the loop has no other way to learn that the condition
    // now holds.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    bool timedOut = false;
    // With the loop as context object, a shot still pending when the function returns is dropped,
    // so it cannot touch the dead locals it captured by reference.
    QTimer::singleShot(limitMs, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // Skips the loop when the condition already holds, so in that case no events are processed.
    if (!done())
        loop.exec();
    // Asks once more, so a condition that came true just as the limit passed still counts.
    return !timedOut || done();
}

// Waits the full time in any case. The tests use it to show that no further call arrives.
void pumpFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The usual owner: holds its scheduler as a member and counts the calls of the bound member.
struct Owner
{
    explicit Owner(int& calls, int intervalMs = 0) : calls(calls), scheduler(this, &Owner::update, intervalMs) {}

    void update()
    {
        // Counts before onUpdate runs, because onUpdate may delete this owner and no member may be
        // touched after that.
        ++calls;
        if (onUpdate)
            onUpdate(*this);
    }

    // Refers to a counter in the test, which can therefore still be read after the owner is gone.
    int& calls;
    std::function<void(Owner&)> onUpdate;
    // Declared last, so it is built after and destroyed before the members that the bound call
    // uses.
    Scheduler<Owner> scheduler;
};

TEST(Scheduler, BurstOfRequestsGivesOneCallOnTheNextLoopPass)
{
    int calls = 0;
    Owner owner(calls);

    for (int i = 0; i < 10; ++i)
        owner.scheduler.schedule();
    EXPECT_EQ(calls, 0) << "requests are posted, never handled inside schedule()";

    // Delivers posted events but fires no timers, which separates the two stages.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls, 0) << "handling a request starts a timer, it does not call";

    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);

    pumpFor(50);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, RequestFromInsideTheCallGivesOneFurtherCallAfterItReturns)
{
    int calls = 0;
    int depth = 0;
    int maxDepth = 0;
    Owner owner(calls);
    owner.onUpdate = [&](Owner& self) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // Asks for a second call during the first one only, so the count has to settle at 2. A
        // maxDepth of 1 then shows that the second call was not nested in the first.
        if (self.calls == 1)
            self.scheduler.schedule();
        --depth;
    };

    owner.scheduler.schedule();
    ASSERT_TRUE(pumpUntil([&] { return calls == 2; }));
    pumpFor(50);

    EXPECT_EQ(calls, 2);
    EXPECT_EQ(maxDepth, 1);
}

// Destroying the owner drops both the queued requests and a timer that is already running.
TEST(Scheduler, DestroyingTheOwnerWhilePendingGivesNoCall)
{
    for (bool timerRunning : {false, true}) {
        SCOPED_TRACE(timerRunning ? "timer running" : "requests queued");
        int calls = 0;
        auto owner = std::make_unique<Owner>(calls);
        owner->scheduler.schedule();
        owner->scheduler.schedule();
        // Turns the queued requests into a running timer, so the owner is destroyed in the second
        // stage instead of the first.
        if (timerRunning)
            QCoreApplication::sendPostedEvents();

        owner.reset();
        pumpFor(50);

        EXPECT_EQ(calls, 0);
    }
}

TEST(Scheduler, BoundCallMayDeleteTheOwnerAndItsScheduler)
{
    int calls = 0;
    auto* owner = new Owner(calls);
    // The owner deletes itself inside the bound call, so the scheduler must not use its own
    // members once that call returns.
    owner->onUpdate = [](Owner& self) { delete &self; };

    owner->scheduler.schedule();
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    pumpFor(20);

    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, AnyCustomEventTypeCountsAsARequest)
{
    // The first two and the last type of Qt's range for custom events.
    for (int type : {int(QEvent::User), int(QEvent::User) + 1, int(QEvent::MaxUser)}) {
        SCOPED_TRACE(type);
        int calls = 0;
        Owner owner(calls);
        // The QObject base is private; an outside poster addresses the scheduler as an event receiver.
        auto* receiver = (QObject*)&owner.scheduler;

        // postEvent takes ownership of the event, so it has to be allocated on the heap.
        QCoreApplication::postEvent(receiver, new QEvent(QEvent::Type(type)));
        ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
        pumpFor(20);

        EXPECT_EQ(calls, 1);
    }
}

// Later requests must not push the pending call back: calls keep coming while requests do.
TEST(Scheduler, SteadyRequestsGivePeriodicCallsWhileTheyContinue)
{
    // Requests arrive every 5 ms, well within the 20 ms interval. If each one restarted the timer,
    // no call would come until they stopped. Sixty requests take about 300 ms, which leaves room
    // for several calls.
    int const intervalMs = 20;
    int const requestEveryMs = 5;
    int const requestCount = 60;

    int calls = 0;
    Owner owner(calls, intervalMs);

    int requests = 0;
    int callsWhileRequesting = 0;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (requests == requestCount) {
            feeder.stop();
            // Taken on the tick after the last request, so calls made after the requests ended are
            // not counted.
            callsWhileRequesting = calls;
            return;
        }
        ++requests;
        owner.scheduler.schedule();
    });
    feeder.start(requestEveryMs);

    ASSERT_TRUE(pumpUntil([&] { return !feeder.isActive(); }, 30000));

    EXPECT_GE(callsWhileRequesting, 2);
    // Fewer calls than requests shows that requests are still being merged.
    EXPECT_LT(callsWhileRequesting, requestCount);
}

TEST(Scheduler, RequestsFromAnotherThreadArriveAsOneCallOnTheSchedulersThread)
{
    int calls = 0;
    QThread* callThread = nullptr;
    Owner owner(calls);
    owner.onUpdate = [&](Owner&) { callThread = QThread::currentThread(); };

    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            owner.scheduler.schedule();
    });
    // All 100 requests are made before this thread runs its event loop again, so they are handled
    // as one burst.
    worker.join();

    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    pumpFor(50);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callThread, QCoreApplication::instance()->thread());
}

} // namespace
