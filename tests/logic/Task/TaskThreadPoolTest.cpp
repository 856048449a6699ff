#include "TaskTestSupport.h"

#include "Task/Controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using TaskTest::Gate;
using TaskTest::Probe;
using TaskTest::ProbeExecutor;
using TaskTest::waitUntil;

// Tasks that each wait on their own gate, so the test decides when each one ends.
class GatedTasks
{
public:
    GatedTasks(TaskTest::Requester& requester, std::vector<Task::Object::Type> const& types)
        : m_requester(requester)
        , gates(types.size())
        , probes(types.size())
    {
        for (std::size_t index = 0; index < types.size(); ++index)
        {
            Gate& gate = gates[index];
            records.push_back(requester.add(new ProbeExecutor(probes[index], [&gate](auto*) { gate.wait(); }), types[index]));
        }
    }

    GatedTasks(TaskTest::Requester& requester, int count, Task::Object::Type type)
        : GatedTasks(requester, std::vector<Task::Object::Type>(count, type))
    {
    }

    ~GatedTasks()
    {
        for (Gate& gate : gates)
            gate.open();
        EXPECT_TRUE(waitUntil([this] { return allEnded(); }));
        for (Task::Object const* record : records)
            m_requester.remove(record);
    }

    int started() const
    {
        return static_cast<int>(std::count_if(probes.begin(), probes.end(), [](Probe const& probe) { return probe.runs > 0; }));
    }

    std::set<QThread*> threadsOf(int first, int last) const
    {
        std::set<QThread*> threads;
        for (int index = first; index <= last; ++index)
            threads.insert(probes[index].thread);
        return threads;
    }

    bool allEnded() const
    {
        return std::all_of(records.begin(), records.end(), [this](auto const* record) { return m_requester.hasEnded(record); });
    }

private:
    TaskTest::Requester& m_requester;

public:
    std::deque<Gate> gates;
    std::deque<Probe> probes;
    std::vector<Task::Object const*> records;
};

class TaskThreadPool : public testing::Test
{
protected:
    TaskTest::Requester requester;
};

// Ideal thread count 4: four decoding threads; the fifth task queues behind the first thread
// (in set order) with the fewest engines and runs there once the engine before it has ended.
TEST_F(TaskThreadPool, FifthDecodingTaskQueuesBehindTheLeastLoadedThread)
{
    Task::Controller controller(4);
    GatedTasks tasks(requester, 5, Task::Object::Decoding);

    ASSERT_TRUE(waitUntil([&] { return tasks.started() == 4; }));
    std::set<QThread*> const threads = tasks.threadsOf(0, 3);
    ASSERT_EQ(threads.size(), 4u);
    QThread* const queueThread = *threads.begin();
    int const blocker = static_cast<int>(std::find_if(tasks.probes.begin(), tasks.probes.end(),
                                                      [&](Probe const& probe) { return probe.thread == queueThread; })
                                         - tasks.probes.begin());

    for (int index = 0; index < 4; ++index)
    {
        if (index != blocker)
            tasks.gates[index].open();
    }
    ASSERT_TRUE(waitUntil([&] {
        for (int index = 0; index < 4; ++index)
        {
            if (index != blocker && !requester.hasEnded(tasks.records[index]))
                return false;
        }
        return true;
    }));
    TaskTest::pumpAWhile();
    EXPECT_EQ(tasks.probes[4].runs, 0);

    tasks.gates[blocker].open();
    ASSERT_TRUE(waitUntil([&] { return tasks.probes[4].runs == 1; }));
    EXPECT_EQ(tasks.probes[4].thread, queueThread);
}

// One decoding thread, held by a first task while the others come: the order they then run in.
TEST_F(TaskThreadPool, WaitingTasksRunByPriorityAndNoneIsPassedOverForEver)
{
    using Priority = Task::Object::Priority;
    Priority constexpr normal = Task::Object::Normal;
    Priority constexpr urgent = Task::Object::Urgent;
    int constexpr limit = Task::Controller::passOverLimit;
    struct Case
    {
        char const* name;
        std::vector<Priority> priorities;
        std::vector<int> order;
    };
    std::vector<Priority> manyUrgent(limit + 2, urgent);
    manyUrgent[0] = normal;
    std::vector<int> manyOrder;
    for (int index = 1; index <= limit; ++index)
        manyOrder.push_back(index);
    manyOrder.push_back(0);
    manyOrder.push_back(limit + 1);
    Case const cases[] = {
        {"an urgent task goes before those that came earlier", {normal, normal, urgent}, {2, 0, 1}},
        {"tasks of one priority keep their order", {normal, urgent, urgent, normal}, {1, 2, 0, 3}},
        {"a task passed over the limit goes next", manyUrgent, manyOrder},
    };
    for (Case const& test : cases)
    {
        SCOPED_TRACE(test.name);
        Task::Controller controller(1);
        Gate gate;
        Probe blockerProbe;
        Task::Object const* blocker
            = requester.add(new ProbeExecutor(blockerProbe, [&gate](auto*) { gate.wait(); }), Task::Object::Decoding);
        ASSERT_TRUE(waitUntil([&] { return blockerProbe.runs == 1; }));
        std::mutex orderLock;
        std::vector<int> order;
        std::deque<Probe> probes(test.priorities.size());
        std::vector<Task::Object const*> records;
        for (std::size_t index = 0; index < test.priorities.size(); ++index)
        {
            auto note = [&orderLock, &order, index](auto*) {
                std::lock_guard<std::mutex> const lock(orderLock);
                order.push_back(static_cast<int>(index));
            };
            records.push_back(requester.add(new ProbeExecutor(probes[index], note), Task::Object::Decoding, true,
                                            test.priorities[index]));
        }
        gate.open();
        ASSERT_TRUE(waitUntil([&] {
            return std::all_of(records.begin(), records.end(), [&](auto const* record) { return requester.hasEnded(record); });
        }));
        EXPECT_EQ(order, test.order);
        requester.remove(blocker);
        for (Task::Object const* record : records)
            requester.remove(record);
    }
}

// Background work of any type runs, one task at a time, on a thread of its own, which the
// system schedules behind the others and which never serves other work.
TEST_F(TaskThreadPool, BackgroundTasksRunOneAtATimeOnALoweredThreadOfTheirOwn)
{
    Task::Controller controller(8);
    {
        // Leaves idle threads of ordinary priority behind.
        GatedTasks tasks(requester, {Task::Object::Decoding, Task::Object::General});
        ASSERT_TRUE(waitUntil([&] { return tasks.started() == 2; }));
    }
    std::deque<Probe> probes(2);
    std::deque<Gate> gates(2);
    std::atomic<int> nice[2] = {{-100}, {-100}};
    std::vector<Task::Object const*> records;
    for (std::size_t index = 0; index < probes.size(); ++index)
    {
        auto work = [&, index](auto*) {
            nice[index] = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
            gates[index].wait();
        };
        Task::Object::Type const type = index == 0 ? Task::Object::Decoding : Task::Object::General;
        records.push_back(requester.add(new ProbeExecutor(probes[index], work), type, true, Task::Object::Background));
    }
    ASSERT_TRUE(waitUntil([&] { return probes[0].runs == 1; }));
    QThread* const background = probes[0].thread;
    EXPECT_EQ(nice[0], Task::Controller::backgroundNice);
    {
        GatedTasks tasks(requester, {Task::Object::Decoding, Task::Object::General});
        ASSERT_TRUE(waitUntil([&] { return tasks.started() == 2; })) << "ordinary work does not wait behind it";
        EXPECT_EQ(tasks.threadsOf(0, 1).count(background), 0u);
    }
    EXPECT_EQ(probes[1].runs, 0);
    gates[0].open();
    ASSERT_TRUE(waitUntil([&] { return probes[1].runs == 1; }));
    EXPECT_EQ(probes[1].thread, background);
    EXPECT_EQ(nice[1], Task::Controller::backgroundNice);
    gates[1].open();
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(records.begin(), records.end(), [&](auto const* record) { return requester.hasEnded(record); });
    }));
    {
        // While it waits idle, ordinary work does not take it.
        GatedTasks tasks(requester, 3, Task::Object::Decoding);
        ASSERT_TRUE(waitUntil([&] { return tasks.started() == 3; }));
        EXPECT_EQ(tasks.threadsOf(0, 2).count(background), 0u);
    }
    for (Task::Object const* record : records)
        requester.remove(record);
}

// A process bound to some processors decodes on as many threads as it has processors, not as
// many as the machine has.
TEST(TaskProcessors, TheUsableProcessorsAreThoseTheThreadIsBoundTo)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    int const bound = Task::Controller::usableProcessorCount();
    sched_setaffinity(0, sizeof(all), &all);
    EXPECT_EQ(bound, 1);
}

TEST_F(TaskThreadPool, UnknownIdealThreadCountGivesTwoDecodingThreadsAndTwoIdleOnes)
{
    Task::Controller controller(-1);
    {
        GatedTasks tasks(requester, 3, Task::Object::Decoding);
        ASSERT_TRUE(waitUntil([&] { return tasks.started() == 2; }));
        TaskTest::pumpAWhile();
        EXPECT_EQ(tasks.started(), 2);
        EXPECT_EQ(tasks.threadsOf(0, 1).size(), 2u);
    }
    {
        GatedTasks tasks(requester, 3, Task::Object::Processing);
        ASSERT_TRUE(waitUntil([&] { return tasks.started() == 3; }));
        EXPECT_EQ(controller.findChildren<QThread*>().size(), 3);
    }
    // Of the three threads that ran out of work, two stay idle and the third is stopped.
    EXPECT_TRUE(waitUntil([&] { return controller.findChildren<QThread*>().size() == 2; }));
}

// A thread that ran out of work takes the next engine of any type while it waits idle, is
// stopped once it has waited its expiry out, and later work gets a thread of its own again.
TEST_F(TaskThreadPool, IdleThreadServesTheNextEngineAndStopsAfterItsExpiry)
{
    Task::Controller controller(2, 200);
    QThread* worker = nullptr;
    {
        GatedTasks tasks(requester, 1, Task::Object::Decoding);
        ASSERT_TRUE(waitUntil([&] { return tasks.started() == 1; }));
        worker = tasks.probes[0].thread;
    }
    {
        GatedTasks tasks(requester, 1, Task::Object::General);
        ASSERT_TRUE(waitUntil([&] { return tasks.started() == 1; }));
        EXPECT_EQ(tasks.probes[0].thread, worker);
    }
    EXPECT_TRUE(waitUntil([&] { return controller.findChildren<QThread*>().empty(); }));
    {
        GatedTasks tasks(requester, 1, Task::Object::Decoding);
        EXPECT_TRUE(waitUntil([&] { return tasks.started() == 1; }));
    }
}

// Processing and general tasks share one set of at most sixteen threads.
TEST_F(TaskThreadPool, SeventeenNonDecodingTasksUseSixteenThreads)
{
    Task::Controller controller(4);
    std::vector<Task::Object::Type> types(9, Task::Object::Processing);
    types.resize(17, Task::Object::General);
    GatedTasks tasks(requester, types);

    ASSERT_TRUE(waitUntil([&] { return tasks.started() == 16; }));
    TaskTest::pumpAWhile();
    EXPECT_EQ(tasks.started(), 16);
    std::set<QThread*> threads = tasks.threadsOf(0, 16);
    threads.erase(nullptr);
    EXPECT_EQ(threads.size(), 16u);
}

// Decoding threads are not counted against the shared limit, nor the other way round.
TEST_F(TaskThreadPool, DecodingAndSharedSetsHaveTheirOwnLimits)
{
    Task::Controller controller(1);
    GatedTasks tasks(requester, {Task::Object::Decoding, Task::Object::Decoding, Task::Object::General,
                                 Task::Object::Processing, Task::Object::General});

    ASSERT_TRUE(waitUntil([&] { return tasks.started() == 4; }));
    TaskTest::pumpAWhile();
    EXPECT_EQ(tasks.started(), 4);
    EXPECT_EQ(tasks.probes[1].runs, 0);
}

} // namespace
