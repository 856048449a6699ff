/*
 * Tests the order, replacement and cancelling of jobs in the two executors, the fixed properties
 * of the player's own job kinds, and how a core behaves when its jobs run. The usual pattern is to
 * occupy the worker with a GateJob, queue jobs behind it, open the gate and wait for the queue to
 * end. Without the gate the worker could take a job before the next one is queued, and the results
 * would depend on timing. NotingJob writes to a shared log, from which the order is read
 * afterwards.
 */
#include "PlayerFakes.h"

#include "Zanvel/Player/CJobExecutor.h"
#include "Zanvel/Player/CJobPriorityExecutor.h"
#include "Zanvel/Player/PlayerCoreImpl.h"
#include "Zanvel/Player/PlayerJobs.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <string>

using namespace Zanvel::Player;
using PlayerTest::eventually;

namespace {

// Keeps the executor's worker busy until the test opens it.
class GateJob : public ThreadJobBase
{
public:
    // Both flags belong to the test and must live until the job has ended.
    explicit GateJob(std::atomic<bool>& open, std::atomic<bool>& running)
        : ThreadJobBase("gate"), m_open(open), m_running(running)
    {
    }
    void DoJob() override
    {
        // Set before the wait, so a test that sees it knows the gate has left the queue and
        // occupies the worker.
        m_running = true;
        eventually([this] { return m_open.load(); });
    }

private:
    std::atomic<bool>& m_open;
    std::atomic<bool>& m_running;
};

// Notes its name in a shared log when it runs.
class NotingJob : public ThreadJobBase
{
public:
    // The guid is the job's kind, which decides whom a newcomer may replace; the name only tells
    // jobs apart in the log.
    NotingJob(std::string const& guid, std::string name, bool replaceable, std::vector<std::string>& log, std::mutex& mutex)
        : ThreadJobBase(guid), m_name(std::move(name)), m_replaceable(replaceable), m_log(log), m_mutex(mutex)
    {
    }
    void DoJob() override
    {
        // Jobs write on the worker's thread while the log is read on the test's thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log.push_back(m_name);
    }
    // The answer is the same whichever job wants to take the place.
    bool CanBeReplaced(IThreadJob*) override { return m_replaceable; }

private:
    std::string const m_name;
    bool const m_replaceable;
    std::vector<std::string>& m_log;
    std::mutex& m_mutex;
};

class JobExecutorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(executor.Start(2)); }

    // The gate is the first job of a test that calls this, so it has id 1. On return it is running
    // and no longer counts as queued.
    void blockWorker()
    {
        ASSERT_TRUE(executor.SetJob(new GateJob(gateOpen, gateRunning), false, false));
        ASSERT_TRUE(eventually([this] { return gateRunning.load(); }));
    }

    // Appends at the back. The last two flags are separate: replaceable is what this job answers
    // once it is queued, replace is whether it asks to push out others now.
    void post(std::string const& guid, std::string const& name, bool replaceable = true, bool replace = true)
    {
        executor.SetJob(new NotingJob(guid, name, replaceable, log, logMutex), false, replace);
    }

    std::vector<std::string> runAll()
    {
        // The gate must open before the wait, since the queue cannot end while the worker is held.
        gateOpen = true;
        executor.WaitForQueueTermination();
        std::lock_guard<std::mutex> lock(logMutex);
        return log;
    }

    // The executor goes first, so that no job runs on a log that is gone.
    std::vector<std::string> log;
    std::mutex logMutex;
    std::atomic<bool> gateOpen{false};
    std::atomic<bool> gateRunning{false};
    CJobExecutor executor;
};

TEST_F(JobExecutorTest, TheFirstJobGetsIdOne)
{
    // The executor frees a job once it has run it, so the job tells its id itself.
    struct IdTellingJob : NotingJob
    {
        IdTellingJob(std::atomic<unsigned long>& told, std::vector<std::string>& log, std::mutex& mutex)
            : NotingJob("kind", "first", true, log, mutex), told(told)
        {
        }
        void DoJob() override
        {
            // Told on the worker before the job ends, so the value is there when the wait below
            // returns.
            told = GetJobInstanceId();
            NotingJob::DoJob();
        }
        std::atomic<unsigned long>& told;
    };
    std::atomic<unsigned long> told{0};
    ASSERT_TRUE(executor.SetJob(new IdTellingJob(told, log, logMutex), false, true));
    executor.WaitForQueueTermination();
    EXPECT_EQ(told.load(), 1u);
}

TEST_F(JobExecutorTest, IdleQueueTerminationReturnsAtOnce)
{
    // With nothing queued there is no job whose end could wake the caller, so the return itself is
    // half of the test.
    executor.WaitForQueueTermination();
    EXPECT_EQ(executor.GetJobCount(), 0u);
}

TEST_F(JobExecutorTest, ANewcomerReplacesQueuedJobsOfItsKind)
{
    blockWorker();
    post(SetPositionJob::kGuid, "seek 1");
    post(SetPositionJob::kGuid, "seek 2");
    post(SetPositionJob::kGuid, "seek 3");
    // Each seek pushes out the one before it, so one is left; the running gate is not counted.
    EXPECT_EQ(executor.GetJobCount(), 1u);
    EXPECT_EQ(runAll(), std::vector<std::string>{"seek 3"});
}

TEST_F(JobExecutorTest, JobsThatRefuseReplacementAllRun)
{
    blockWorker();
    // The newcomer does ask to replace, but the queued job of the same kind says no, so both stay
    // in their order.
    post(StopInternalJob::kGuid, "stop 1", false);
    post(StopInternalJob::kGuid, "stop 2", false);
    post("other", "other", true);
    EXPECT_EQ(runAll(), (std::vector<std::string>{"stop 1", "stop 2", "other"}));
}

TEST_F(JobExecutorTest, FrontJobsRunFirstAndMovedJobsLeadTheQueue)
{
    blockWorker();
    post("a", "a");
    post("b", "b");
    executor.SetJob(new NotingJob("c", "c", true, log, logMutex), true, true);
    // The pointer stays usable after SetJob because the gate keeps the worker from running and
    // freeing the job. The queue goes from a, b to c, a, b, then c, a, b, d, and after the move d,
    // c, a, b.
    auto* last = new NotingJob("d", "d", true, log, logMutex);
    executor.SetJob(last, false, true);
    executor.MoveJobToBegin(last->GetJobInstanceId());
    EXPECT_EQ(runAll(), (std::vector<std::string>{"d", "c", "a", "b"}));
}

TEST_F(JobExecutorTest, CancelDropsQueuedJobsButNotTheRunningOne)
{
    blockWorker();
    auto* queued = new NotingJob("a", "a", true, log, logMutex);
    executor.SetJob(queued, false, true);
    EXPECT_TRUE(executor.CancelJob(queued->GetJobInstanceId()));
    // Id 1 is the gate, which is already running and so can no longer be cancelled.
    EXPECT_FALSE(executor.CancelJob(1));
    EXPECT_TRUE(runAll().empty());
}

TEST_F(JobExecutorTest, AStoppedExecutorRefusesJobs)
{
    gateOpen = true;
    executor.Stop();
    // A refused job stays with the caller, so the test keeps ownership and passes only the bare
    // pointer.
    auto job = std::make_unique<NotingJob>("a", "a", true, log, logMutex);
    EXPECT_FALSE(executor.SetJob(job.get(), false, true));
    EXPECT_FALSE(executor.SetJob(nullptr, false, true));
}

TEST(JobPriorityExecutor, RunsBySmallestKeyAndTakesTheNextFreeKey)
{
    CJobPriorityExecutor executor;
    std::atomic<bool> open{false};
    std::atomic<bool> running{false};
    ASSERT_TRUE(executor.Start(2));
    // The gate must be running before the others are queued, or keys would be compared with an
    // empty queue.
    executor.SetJob(-100, new GateJob(open, running), false);
    ASSERT_TRUE(eventually([&] { return running.load(); }));
    std::vector<std::string> log;
    std::mutex mutex;
    executor.SetJob(5, new NotingJob("a", "a", true, log, mutex), false);
    // An equal key does not displace the first job: b comes after a, while c with key 1 overtakes
    // both.
    executor.SetJob(5, new NotingJob("b", "b", true, log, mutex), false);
    executor.SetJob(1, new NotingJob("c", "c", true, log, mutex), false);
    EXPECT_EQ(executor.GetJobCount(), 3u);
    open = true;
    // After this wait no job writes any more, so the log can be read without the mutex.
    executor.WaitForQueueTermination();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b"}));
}

struct KindCase
{
    std::string guid;
    bool replaceable;
};

TEST(PlayerJobKinds, HaveTheirFixedIdentifiersAndOnlyTheInternalStopStays)
{
    boost::intrusive_ptr<PlayerCoreImpl> core(new PlayerCoreImpl());
    // These jobs are built but never queued, so null streams will do, and their instance id is
    // still 0; an executor gives ids from 1 on.
    std::vector<std::pair<std::unique_ptr<IThreadJob>, KindCase>> jobs;
    jobs.emplace_back(new StopInternalJob(core), KindCase{"14B457A7-29FC-448F-B1E4-8F62B7DB5DA7", false});
    jobs.emplace_back(new SetPositionJob(core, 0), KindCase{"78EEF1EC-A628-4AEE-B20E-5ADC46ACC089", true});
    jobs.emplace_back(new PlayControlJob(core, PlayControlJob::ActionStart), KindCase{"AB3D0A87-3BC6-48B8-9072-3388C403DE87", true});
    jobs.emplace_back(new SetStreamAudioJob(core, nullptr), KindCase{"CC9698F6-81EF-4314-97E7-F4A24A889AB4", true});
    jobs.emplace_back(new SetStreamVideoJob(core, nullptr), KindCase{"7E0BD184-5FF1-4603-A055-9455814D7D73", true});
    jobs.emplace_back(new SetStreamsJob(core, nullptr, nullptr), KindCase{"FA9A8029-C814-4A90-AF9F-DC8B785436D8", true});
    jobs.emplace_back(new SetImageJob(core, nullptr), KindCase{"780783BC-6124-49E7-8738-5797EB47AD62", true});
    for (auto& entry : jobs)
    {
        EXPECT_EQ(entry.first->GetGUID(), entry.second.guid);
        EXPECT_EQ(entry.first->CanBeReplaced(nullptr), entry.second.replaceable) << entry.second.guid;
        EXPECT_EQ(entry.first->GetJobInstanceId(), 0u);
    }
}

TEST(PlayerJobKinds, AStartFollowedQuicklyByAStopRunsTheStopOnly)
{
    boost::intrusive_ptr<PlayerCoreImpl> core(new PlayerCoreImpl());
    PlayerTest::RecordingObserver observer;
    core->GetEventSender()->RegisterEventHandler(&observer);
    auto stream = boost::intrusive_ptr<PlayerTest::FrameCounterStream>(new PlayerTest::FrameCounterStream(10, 40000, 25, 1));
    core->SetStreamSync(boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>(stream));
    // Drops whatever setting the stream reported, so the final check sees the effect of the queued
    // jobs alone.
    observer.clear();

    CJobExecutor executor;
    ASSERT_TRUE(executor.Start(2));
    std::atomic<bool> open{false};
    std::atomic<bool> running{false};
    executor.SetJob(new GateJob(open, running), false, false);
    ASSERT_TRUE(eventually([&] { return running.load(); }));
    executor.SetJob(new PlayControlJob(core, PlayControlJob::ActionStart), false, true);
    // Start and stop are one kind with different actions, so the stop pushes out the waiting
    // start. Stopping a core that never started reports no status, hence the empty list.
    executor.SetJob(new PlayControlJob(core, PlayControlJob::ActionStop), false, true);
    EXPECT_EQ(executor.GetJobCount(), 1u);
    open = true;
    executor.WaitForQueueTermination();
    EXPECT_EQ(observer.statuses(), std::vector<int>{});
    // The core knows the observer by its address and is destroyed after it, so the link has to be
    // cut first.
    core->GetEventSender()->UnregisterEventHandler(&observer);
}

TEST(PlayerJobKinds, ThreeQueuedPositionsRunOnceAndReportOnce)
{
    boost::intrusive_ptr<PlayerCoreImpl> core(new PlayerCoreImpl());
    PlayerTest::RecordingObserver observer;
    core->GetEventSender()->RegisterEventHandler(&observer);
    CJobExecutor executor;
    ASSERT_TRUE(executor.Start(2));
    std::atomic<bool> open{false};
    std::atomic<bool> running{false};
    executor.SetJob(new GateJob(open, running), false, false);
    ASSERT_TRUE(eventually([&] { return running.load(); }));
    for (long long position : {1000LL, 2000LL, 3000LL})
        executor.SetJob(new SetPositionJob(core, position), false, true);
    open = true;
    executor.WaitForQueueTermination();
    // The jobs for 1000 and 2000 are pushed out while the gate is closed, which leaves a single
    // report.
    EXPECT_EQ(observer.positions().size(), 1u);
    core->GetEventSender()->UnregisterEventHandler(&observer);
}

// Holds its reporter until let go.
class HoldingObserver : public PlayerTest::RecordingObserver
{
public:
    // Runs on the thread that reports the position, so waiting here keeps the core's own job
    // unfinished.
    void HandlePosChange(long long position) override
    {
        entered = true;
        eventually([this] { return letGo.load(); });
        RecordingObserver::HandlePosChange(position);
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> letGo{false};
};

// Tells when the core that holds it lets it go.
class DestructionWitness : public PlayerTest::RecordingVideoRenderer
{
public:
    // The test keeps no reference of its own to the renderer, so its destructor runs when the core
    // gives it up.
    explicit DestructionWitness(std::atomic<bool>& destroyed) : m_destroyed(destroyed) {}
    ~DestructionWitness() override { m_destroyed = true; }

private:
    std::atomic<bool>& m_destroyed;
};

TEST(PlayerJobKinds, ACoreReleasedLastByItsOwnJobIsDestroyedOffItsJobThread)
{
    std::atomic<bool> destroyed{false};
    HoldingObserver observer;
    boost::intrusive_ptr<PlayerCoreImpl> core(new PlayerCoreImpl());
    core->SetRenderer(boost::intrusive_ptr<IVideoRenderer>(new DestructionWitness(destroyed)));
    core->GetEventSender()->RegisterEventHandler(&observer);
    core->SetPosition(0);
    ASSERT_TRUE(eventually([&] { return observer.entered.load(); }));
    // The job was caught in the middle of its report, so from here on its reference keeps the core
    // alive. Letting the observer go ends the job and gives up that reference on the job thread. A
    // thread cannot join itself, so a core that waits for its worker must be destroyed elsewhere.
    core.reset();
    observer.letGo = true;
    EXPECT_TRUE(eventually([&] { return destroyed.load(); }));
}

} // namespace
