#include "Zanvel/Core/BackgroundWork.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

namespace {

using Zanvel::Core::BackgroundWork;

int threadNice()
{
    return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
}

// Keeps the calling thread on the processors given while it lives, then gives it back those it
// had.
class Pinned
{
public:
    explicit Pinned(cpu_set_t const& processors)
    {
        sched_getaffinity(0, sizeof before, &before);
        pinned = sched_setaffinity(0, sizeof processors, &processors) == 0;
    }

    ~Pinned() { sched_setaffinity(0, sizeof before, &before); }

    bool pinned = false;

private:
    cpu_set_t before;
};

} // namespace

TEST(BackgroundWorkTest, WaitOrTheEndJoinsTheWorkAndNoWorkStartsNothing)
{
    int done = 0;
    {
        BackgroundWork work([&done] { ++done; });
        work.wait();
        EXPECT_EQ(done, 1);
        work.wait();
    }
    {
        BackgroundWork const work([&done] { ++done; });
    }
    EXPECT_EQ(done, 2);
    BackgroundWork none;
    none.wait();
}

// The object a thread moves to joins it; one given another thread joins its own first.
TEST(BackgroundWorkTest, AMovedThreadIsJoinedOnceByTheObjectThatTookIt)
{
    int first = 0;
    int second = 0;
    {
        BackgroundWork taken([&first] { ++first; });
        BackgroundWork holder(std::move(taken));
        taken.wait();
        holder = BackgroundWork([&second] { ++second; });
        EXPECT_EQ(first, 1);
        holder.wait();
        EXPECT_EQ(second, 1);
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// A new thread queued beside its maker would hold it off its processor: the work begins on
// another one, then may go wherever its maker may, at its maker's priority.
TEST(BackgroundWorkTest, BeginsOnAnotherProcessorThanItsMakersThenMayUseAllOfThem)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            processors.push_back(cpu);
    if (processors.size() < 2)
        GTEST_SKIP() << "a single processor";
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(processors[0], &two);
    CPU_SET(processors[1], &two);
    Pinned const pinned(two);
    ASSERT_TRUE(pinned.pinned);

    int const maker = sched_getcpu();
    int began = -1;
    int nice = 0;
    cpu_set_t then;
    CPU_ZERO(&then);
    BackgroundWork([&] {
        began = sched_getcpu();
        nice = threadNice();
        sched_getaffinity(0, sizeof then, &then);
    }).wait();

    EXPECT_NE(began, maker);
    EXPECT_TRUE(CPU_ISSET(began, &two));
    EXPECT_TRUE(CPU_EQUAL(&then, &two));
    EXPECT_EQ(nice, threadNice());
}
