/*
 * Checks that intrusive pointers delete a counted object with its last reference, and that a
 * copied counter takes over no references.
 */
#include "Zanvel/IRefCountable.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

namespace {

class ISample : public Zanvel::IRefCountable
{
public:
    explicit ISample(bool& destroyed) : destroyed_(destroyed) {}
    ~ISample() override { destroyed_ = true; }

private:
    // Refers to a local of the test, so the flag can still be read after the object is gone.
    bool& destroyed_;
};

using Sample = Zanvel::RefCounted<ISample>;

} // namespace

TEST(RefCount, LastReleaseDeletesTheObject)
{
    bool destroyed = false;
    boost::intrusive_ptr<Zanvel::IRefCountable const> first(new Sample(destroyed));
    EXPECT_EQ(first->GetRefCount(), 1);
    {
        auto second = first;
        EXPECT_EQ(first->GetRefCount(), 2);
    }
    EXPECT_FALSE(destroyed);
    first.reset();
    EXPECT_TRUE(destroyed);
}

TEST(RefCount, CopyStartsItsOwnCount)
{
    Zanvel::RefCountImpl original;
    // Raises the original's count, so that a copy that took it over would not read 0.
    original.AddRefImpl();
    Zanvel::RefCountImpl const copy(original);
    EXPECT_EQ(copy.GetRefCountImpl(), 0);
}
