/*
 * Drives real task controllers and checks what requesters and subscribers see of a task from its
 * start to its end or removal. The executors run on worker threads, while the test thread plays
 * the GUI thread: it handles posted events in calls such as waitUntil and pumpAWhile, so a test
 * decides when news of a worker arrives. A typical test adds a record with a probe executor, holds
 * it at a gate, acts on the record, opens the gate and waits for the end. It then removes the
 * record, which frees the executor while the probe it writes to still exists.
 */
#include "LogCapture.h"
#include "TaskTestSupport.h"

#include "Task/Controller.h"

#include "Message/Subscriber.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>

#include <glog/logging.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using testing::Contains;
using testing::HasSubstr;

namespace {

using TaskTest::Gate;
using TaskTest::Probe;
using TaskTest::ProbeExecutor;
using TaskTest::waitUntil;

// Hears every Changed about any task record, also about records nobody observes any more.
class ChangeSpy : public Message::Subscriber<Message::Types::Changed<Task::Object>>
{
public:
    ChangeSpy()
        : Message::Details::Agent("ChangeSpy")
    {
        subscribe(nullptr);
    }

    void notify(Message::Types::Changed<Task::Object> const& message) override
    {
        ++changes[message.target];
    }

    // Addresses serve as keys and are not followed, so a count can still be looked up after its
    // record was removed. A record with no message yet reads as 0.
    std::map<Task::Object const*, int> changes;
};

// All three flags are false both before a first start and from an accepted cancel until the engine
// ends, so the flags alone do not tell these states apart.
void expectFlags(Task::Object const* record, bool started, bool cancelled, bool finished)
{
    EXPECT_EQ(record->isStarted, started);
    EXPECT_EQ(record->isCancelled, cancelled);
    EXPECT_EQ(record->isFinished, finished);
}

// Reports the same fraction until the cancel reaches it.
void reportUntilCancelled(Task::Object::Reporter* reporter)
{
    // The loop has no exit of its own: report throws Cancelled once the task is cancelled, and
    // that exception ends the executor. Repeating 0.5 does not post anew, so the loop does not
    // flood the GUI thread.
    for (;;)
    {
        reporter->report(0.5);
        QThread::msleep(1);
    }
}

class TaskLifecycle : public testing::Test
{
protected:
    // Declared before the controller and therefore destroyed after it, so the requester still
    // exists while the controller shuts down.
    TaskTest::Requester requester;
    Task::Controller controller{4};
    ChangeSpy spy;
};

TEST_F(TaskLifecycle, ReportsBeforeTheSchedulerRunsCoalesceIntoOneChange)
{
    Probe probe;
    Gate gate;
    QSemaphore reported;
    Task::Object const* record = requester.add(new ProbeExecutor(probe, [&](Task::Object::Reporter* reporter) {
        for (int step = 1; step <= 10; ++step)
            reporter->report(step / 10.0);
        reported.release();
        gate.wait();
    }));

    // The GUI thread handles no event until all ten reports are posted.
    reported.acquire();
    ASSERT_TRUE(waitUntil([&] { return requester.progressChanges[record] == 1; }));
    // waitUntil stops at the first change, so events are handled a while longer to show that no
    // second one follows.
    TaskTest::pumpAWhile();
    EXPECT_EQ(requester.progressChanges[record], 1);
    EXPECT_EQ(spy.changes[record], 1);
    EXPECT_EQ(record->progress, 1.0);

    gate.open();
    ASSERT_TRUE(waitUntil([&] { return requester.hasEnded(record); }));
    EXPECT_EQ(spy.changes[record], 2);
    expectFlags(record, false, false, true);
    EXPECT_EQ(record->progress, 1.0);
    requester.remove(record);
}

TEST(TaskCancel, BeforeTheStartTheExecutorNeverRuns)
{
    TaskTest::Requester requester;
    // With a limit of 1, two Decoding tasks run one after the other, so the second stays queued as
    // long as the gate holds the first.
    Task::Controller controller(1);
    Probe blockerProbe;
    Probe queuedProbe;
    Gate gate;
    Task::Object const* blocker = requester.add(new ProbeExecutor(blockerProbe, [&](auto*) { gate.wait(); }), Task::Object::Decoding);
    ASSERT_TRUE(waitUntil([&] { return blockerProbe.runs == 1; }));
    Task::Object const* queued = requester.add(new ProbeExecutor(queuedProbe), Task::Object::Decoding);

    requester.cancel(queued);
    // Accepted for a record with an engine: neither started, cancelled nor finished yet.
    expectFlags(queued, false, false, false);

    gate.open();
    ASSERT_TRUE(waitUntil([&] { return requester.hasEnded(queued); }));
    EXPECT_EQ(queuedProbe.runs, 0);
    EXPECT_EQ(requester.cancelled[queued], 1);
    expectFlags(queued, false, true, false);
    requester.remove(blocker);
    requester.remove(queued);
}

TEST_F(TaskLifecycle, CancelDuringAnExecutorThatNeverReportsEndsCancelled)
{
    Probe probe;
    Gate gate;
    Task::Object const* record = requester.add(new ProbeExecutor(probe, [&](auto*) { gate.wait(); }));
    // The executor has to be running before the cancel; otherwise it might never run, as in the
    // test above, and returned would stay false.
    ASSERT_TRUE(waitUntil([&] { return probe.runs == 1; }));

    requester.cancel(record);
    expectFlags(record, false, false, false);
    gate.open();

    ASSERT_TRUE(waitUntil([&] { return requester.hasEnded(record); }));
    // The executor returned normally, since it made no report that could throw, yet the earlier
    // cancel decides how the task ends.
    EXPECT_TRUE(probe.returned);
    EXPECT_EQ(requester.finished.count(record), 0u);
    expectFlags(record, false, true, false);
    requester.remove(record);
}

TEST_F(TaskLifecycle, CancelOfARecordWithoutEngineIsTakenAtOnce)
{
    Probe probe;
    Task::Object const* record = requester.add(new ProbeExecutor(probe), Task::Object::General, false);

    requester.cancel(record);

    // No events are handled between the cancel and this check: with no engine to wait for, the
    // record is marked cancelled inside the call.
    expectFlags(record, false, true, false);
    TaskTest::pumpAWhile();
    EXPECT_EQ(probe.runs, 0);
    requester.remove(record);
    EXPECT_EQ(probe.destroyed, 1);
}

TEST_F(TaskLifecycle, RecordAddedUnstartedWaitsAndRunsOnEachStart)
{
    Probe probe;
    Task::Object const* record = requester.add(new ProbeExecutor(probe), Task::Object::General, false);
    TaskTest::pumpAWhile();
    EXPECT_EQ(probe.runs, 0);
    expectFlags(record, false, false, false);

    requester.start(record);
    ASSERT_TRUE(waitUntil([&] { return requester.finished[record] == 1; }));
    EXPECT_EQ(probe.runs, 1);
    expectFlags(record, false, false, true);

    // A finished record runs again on the same executor.
    requester.start(record);
    expectFlags(record, true, false, false);
    // The wait is on the count, because 2 tells the second end from the first.
    ASSERT_TRUE(waitUntil([&] { return requester.finished[record] == 2; }));
    EXPECT_EQ(probe.runs, 2);
    requester.remove(record);
    EXPECT_EQ(probe.destroyed, 1);
}

TEST_F(TaskLifecycle, StartRequestForARunningRecordMakesNoSecondEngine)
{
    Probe probe;
    Gate gate;
    Task::Object const* record = requester.add(new ProbeExecutor(probe, [&](auto*) { gate.wait(); }));
    ASSERT_TRUE(waitUntil([&] { return probe.runs == 1; }));

    requester.start(record);
    gate.open();

    ASSERT_TRUE(waitUntil([&] { return requester.hasEnded(record); }));
    TaskTest::pumpAWhile();
    EXPECT_EQ(probe.runs, 1);
    EXPECT_EQ(requester.finished[record], 1);
    requester.remove(record);
}

TEST_F(TaskLifecycle, RemovingARunningRecordAnnouncesRemovedAtOnceAndItsEndPublishesNothing)
{
    Probe probe;
    Gate gate;
    Task::Object const* record = requester.add(new ProbeExecutor(probe, [&](Task::Object::Reporter* reporter) {
        gate.wait();
        reportUntilCancelled(reporter);
    }));
    ASSERT_TRUE(waitUntil([&] { return probe.runs == 1; }));
    // Baseline taken while the executor waits at the gate, where it has reported nothing yet.
    // Neither the removal nor the later end may add to it.
    int const changesBefore = spy.changes[record];

    requester.remove(record);
    EXPECT_EQ(requester.removals[record], 1);

    gate.open();
    // The engine stops at the next report and then frees the executor it kept.
    ASSERT_TRUE(waitUntil([&] { return probe.destroyed == 1; }));
    EXPECT_TRUE(probe.unwound);
    TaskTest::pumpAWhile();
    EXPECT_EQ(spy.changes[record], changesBefore);
    EXPECT_EQ(probe.destroyed, 1);
}

TEST_F(TaskLifecycle, RemovingAnEndedRecordFreesItsExecutorAtOnce)
{
    Probe probe;
    Task::Object const* record = requester.add(new ProbeExecutor(probe));
    ASSERT_TRUE(waitUntil([&] { return requester.hasEnded(record); }));
    // An ended record keeps its executor for another start, so it is freed by remove and not by
    // the end of the run.
    EXPECT_EQ(probe.destroyed, 0);

    requester.remove(record);

    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_EQ(requester.removals[record], 1);
}

TEST_F(TaskLifecycle, BusyWhenTheFirstEngineStartsAndIdleWhenTheLastEnds)
{
    int busy = 0;
    int idle = 0;
    QObject::connect(&controller, &Task::Controller::isBusy, [&] { ++busy; });
    QObject::connect(&controller, &Task::Controller::isIdle, [&] { ++idle; });
    Probe probes[4];
    Gate longGate;
    Gate shortGate;

    Task::Object const* longTask = requester.add(new ProbeExecutor(probes[0], [&](auto*) { longGate.wait(); }));
    EXPECT_EQ(busy, 1);
    Task::Object const* shortTask = requester.add(new ProbeExecutor(probes[1], [&](auto*) { shortGate.wait(); }));
    Task::Object const* quickTask = requester.add(new ProbeExecutor(probes[2]), Task::Object::Decoding);
    shortGate.open();
    ASSERT_TRUE(waitUntil([&] { return requester.hasEnded(shortTask) && requester.hasEnded(quickTask); }));
    // Started while the long task still runs, so the number of engines does not fall to zero in
    // between and neither signal is sent again.
    Task::Object const* lateTask = requester.add(new ProbeExecutor(probes[3]), Task::Object::Processing);
    ASSERT_TRUE(waitUntil([&] { return requester.hasEnded(lateTask); }));
    EXPECT_EQ(idle, 0);

    longGate.open();
    ASSERT_TRUE(waitUntil([&] { return idle == 1; }));
    TaskTest::pumpAWhile();
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(idle, 1);
    for (Task::Object const* record : {longTask, shortTask, quickTask, lateTask})
        requester.remove(record);
}

// Each executor reports once and returns at once, so that its report is often still pending
// when the worker thread ends the engine: the GUI thread, spinning its event loop, then reads
// the end early and must not free the engine before the worker thread has let go of it.
TEST_F(TaskLifecycle, AnEndReadThroughAPendingReportFreesTheEngineOnlyOnceTheWorkerLetGoOfIt)
{
    int const rounds = 1000;
    int const tasksAtOnce = 4;
    // One limit of 30 seconds for all rounds together, 1000 times 4 tasks, and not for each wait.
    QDeadlineTimer const deadline(30000);
    for (int round = 0; round < rounds; ++round)
    {
        Probe probes[tasksAtOnce];
        Task::Object const* records[tasksAtOnce];
        for (int task = 0; task < tasksAtOnce; ++task)
            records[task] = requester.add(new ProbeExecutor(probes[task], [](Task::Object::Reporter* reporter) {
                reporter->report(0.5);
            }));
        for (Task::Object const* record : records)
        {
            // Without the pauses of waitUntil, which would let every worker end first.
            while (!requester.hasEnded(record))
            {
                ASSERT_FALSE(deadline.hasExpired()) << "round " << round;
                QCoreApplication::processEvents();
            }
            EXPECT_EQ(requester.finished[record], 1);
            requester.remove(record);
        }
    }
}

// One way for an executor to fail: fail throws inside it, and logged is a text that some error
// line must contain.
struct FailureCase
{
    char const* name;
    std::function<void()> fail;
    char const* logged;
};

// The record has no failure state: work that failed did not complete, so it ends cancelled.
TEST_F(TaskLifecycle, ExecutorThatThrowsEndsCancelledAndIsLogged)
{
    // An int is not a std::exception and carries no message, so for that case the log can name
    // just an unknown type.
    FailureCase const cases[] = {
        {"standard exception", [] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
        {"unknown exception", [] { throw 42; }, "unknown type"},
    };
    for (FailureCase const& failure : cases)
    {
        SCOPED_TRACE(failure.name);
        // A capture per case, so that error lines of the first cannot satisfy the checks of the
        // second.
        LogCapture log;
        Probe probe;
        Task::Object const* record = requester.add(new ProbeExecutor(probe, [&](auto*) { failure.fail(); }));

        ASSERT_TRUE(waitUntil([&] { return requester.hasEnded(record); }));
        expectFlags(record, false, true, false);
        EXPECT_EQ(requester.finished.count(record), 0u);
        std::vector<std::string> const errors = log.texts(google::GLOG_ERROR);
        EXPECT_THAT(errors, Contains(HasSubstr("A task executor failed")));
        EXPECT_THAT(errors, Contains(HasSubstr(failure.logged)));
        requester.remove(record);
    }
}

// An observer that processes events inside its progress callback lets the engine's end
// arrive while the engine is still handing over that progress; the task ends exactly once.
TEST_F(TaskLifecycle, EndArrivingWhileAnObserverProcessesEventsEndsTheTaskOnce)
{
    Probe probe;
    Gate gate;
    class PumpingRequester : public TaskTest::Requester
    {
    public:
        std::function<void()> onProgress;

    protected:
        void progressChanged(Task::Object const* record) override
        {
            Requester::progressChanged(record);
            // The hook is emptied before it is called, so a further progress callback that arrives
            // while it handles events does not run it again.
            if (onProgress)
                std::exchange(onProgress, nullptr)();
        }
    } pumping;
    // Runs inside the first progress callback: opening the gate lets the executor return, and
    // handling events there brings in its end before the callback has returned.
    pumping.onProgress = [&] {
        gate.open();
        TaskTest::pumpAWhile();
    };

    Task::Object const* record = pumping.add(new ProbeExecutor(probe, [&](Task::Object::Reporter* reporter) {
        reporter->report(0.5);
        gate.wait();
    }));

    ASSERT_TRUE(waitUntil([&] { return pumping.hasEnded(record); }));
    EXPECT_TRUE(probe.returned);
    TaskTest::pumpAWhile();
    EXPECT_EQ(pumping.finished[record], 1);
    // One change for the progress and one for the end.
    EXPECT_EQ(spy.changes[record], 2);
    expectFlags(record, false, false, true);
    pumping.remove(record);
}

// The controller cancels what runs, joins its threads and frees the engines, the records it
// still owns and all executors; engines queued behind a running one never run.
TEST(TaskControllerDestruction, JoinsRunningEnginesAndFreesEverything)
{
    TaskTest::Requester requester;
    auto controller = std::make_unique<Task::Controller>(1);
    Probe running;
    Probe queued;
    Probe orphaned;
    requester.add(new ProbeExecutor(running, reportUntilCancelled), Task::Object::Decoding);
    requester.add(new ProbeExecutor(queued), Task::Object::Decoding);
    // Added without a kind, this task runs beside the Decoding one even with a limit of 1, so both
    // can be seen running at once.
    Task::Object const* orphanRecord = requester.add(new ProbeExecutor(orphaned, reportUntilCancelled));
    ASSERT_TRUE(waitUntil([&] { return running.runs == 1 && orphaned.runs == 1; }));
    // The record goes away while its engine still runs, so the controller is destroyed with an
    // engine whose record was already removed.
    requester.remove(orphanRecord);

    controller.reset();

    EXPECT_TRUE(running.unwound);
    EXPECT_TRUE(orphaned.unwound);
    EXPECT_EQ(queued.runs, 0);
    EXPECT_EQ(running.destroyed, 1);
    EXPECT_EQ(queued.destroyed, 1);
    EXPECT_EQ(orphaned.destroyed, 1);
    // Posts left over from the engines are handled here, after the controller is gone, and must
    // start nothing.
    TaskTest::pumpAWhile();
    EXPECT_EQ(queued.runs, 0);
}

} // namespace
