/*
 * Checks a scope guard that flips a bool on construction and flips it back when the scope ends.
 * GuardedHandler uses it as a busy flag, and its body hook lets a test re-enter or throw while the
 * flag is set.
 */
#include "Util/ScopedFlagInvert.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using Zanvel::Util::ScopedFlagInvert;

// A handler guarded the way every caller does it: return when busy, otherwise guard the scope.
struct GuardedHandler
{
    void handle()
    {
        if (busy)
            return;
        // Must come after the busy test: a nested guard would invert the flag back to false in the
        // middle of the outer run.
        ScopedFlagInvert guard(busy);
        ++runs;
        if (body)
            body();
    }

    bool busy = false;
    int runs = 0;
    std::function<void()> body;
};

TEST(ScopedFlagInvert, ReentryWhileGuardedReturnsAtOnceAndRunsAgainAfterwards)
{
    GuardedHandler handler;
    bool busyInside = false;
    handler.body = [&] {
        busyInside = handler.busy;
        // The nested call finds busy set and returns before counting, so runs stays 1.
        handler.handle();
    };

    handler.handle();
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(handler.runs, 1);
    EXPECT_FALSE(handler.busy);

    handler.handle();
    EXPECT_EQ(handler.runs, 2);
}

TEST(ScopedFlagInvert, ExceptionLeavingTheScopeRestoresTheFlag)
{
    GuardedHandler handler;
    handler.body = [] { throw std::runtime_error("failed"); };

    EXPECT_THROW(handler.handle(), std::runtime_error);
    EXPECT_FALSE(handler.busy);

    handler.body = nullptr;
    handler.handle();
    // The throwing run counts too, because runs is incremented before the body is called.
    EXPECT_EQ(handler.runs, 2);
}

TEST(ScopedFlagInvert, InvertsRatherThanAssigns)
{
    // Starts from true, so a guard that merely assigned true would fail here.
    bool flag = true;
    {
        ScopedFlagInvert guard(flag);
        EXPECT_FALSE(flag);
    }
    EXPECT_TRUE(flag);
}

} // namespace
