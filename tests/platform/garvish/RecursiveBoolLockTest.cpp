/*
 * Checks that the lock counts nested locking and reports itself locked until the count is back at
 * zero. Editor inherits the lock through Boost's adapter, so a standard lock_guard can take the
 * editor itself.
 */
#include "Zanvel/RecursiveBoolLock.h"

#include <boost/thread/lockable_adapter.hpp>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

namespace {

// An editor that is its own lock, as the item editors are.
struct Editor : boost::basic_lockable_adapter<Zanvel::RecursiveBoolLock>
{
    bool locked() const { return lockable().isLocked(); }
    int depth() const { return lockable().depth(); }
};

TEST(RecursiveBoolLockTest, FlagStaysUntilTheOutermostUnlock)
{
    Editor editor;
    EXPECT_FALSE(editor.locked());
    {
        std::lock_guard<Editor> outer(editor);
        EXPECT_TRUE(editor.locked());
        {
            // The same thread locks again without blocking, which raises the depth from 1 to 2.
            std::lock_guard<Editor> inner(editor);
            EXPECT_EQ(editor.depth(), 2);
        }
        EXPECT_TRUE(editor.locked());
        EXPECT_EQ(editor.depth(), 1);
    }
    EXPECT_FALSE(editor.locked());
    EXPECT_EQ(editor.depth(), 0);
}

TEST(RecursiveBoolLockTest, UnlockWithoutLockIsRefused)
{
    Zanvel::RecursiveBoolLock lock;
    EXPECT_THROW(lock.unlock(), std::logic_error);
    EXPECT_FALSE(lock.isLocked());
    lock.lock();
    lock.unlock();
    // A refused unlock must leave the depth at 0, not at -1, and a balanced pair in between does
    // not change that.
    EXPECT_THROW(lock.unlock(), std::logic_error);
    EXPECT_EQ(lock.depth(), 0);
}

} // namespace
