/*
 * Checks that a factory helper base, built with an owner and a pointer to one of its member
 * functions, answers create() by calling that member on that owner. One owner inherits two such
 * bases, and its two counters show which member ran.
 */
#include "Core/ExecutorFactoryHelper.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Work : public Task::Object::Executor
{
public:
    explicit Work(int number) : number(number) {}
    int const number;
};

class OtherWork : public Task::Object::Executor
{
};

// One owner that makes executors of two kinds, each reached through its own factory base.
class Owner
    : public Core::ExecutorFactoryHelper<Owner, Work>
    , public Core::ExecutorFactoryHelper<Owner, OtherWork>
{
public:
    Owner()
        : Core::ExecutorFactoryHelper<Owner, Work>(this, &Owner::createWork)
        , Core::ExecutorFactoryHelper<Owner, OtherWork>(this, &Owner::createOtherWork)
    {
    }

    // The counter is raised before it is read, so the first executor gets number 1 and the second
    // number 2.
    Work* createWork() { return new Work(++worksMade); }
    OtherWork* createOtherWork()
    {
        ++otherWorksMade;
        return new OtherWork;
    }

    int worksMade = 0;
    int otherWorksMade = 0;
};

TEST(ExecutorFactoryHelper, CreateCallsTheBoundMemberOfItsOwner)
{
    Owner owner;
    // Each reference selects one base; create() called on the owner itself would be ambiguous
    // between the two.
    Task::Object::Executor::Factory<Work>& works = owner;
    Task::Object::Executor::Factory<OtherWork>& otherWorks = owner;

    std::unique_ptr<Work> const first(works.create());
    std::unique_ptr<Work> const second(works.create());
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(owner.otherWorksMade, 0);

    std::unique_ptr<OtherWork> const other(otherWorks.create());
    EXPECT_TRUE(other);
    EXPECT_EQ(owner.otherWorksMade, 1);
    EXPECT_EQ(owner.worksMade, 2);
}

} // namespace
