#pragma once

#include <atomic>

namespace Zanvel {

// The counter behind an IRefCountable implementation. A new object starts at 0;
// the implementation deletes itself when ReleaseImpl() returns 0.
class RefCountImpl
{
public:
    RefCountImpl() = default;
    RefCountImpl(RefCountImpl const&) : count_(0) {}
    RefCountImpl& operator=(RefCountImpl const&) { return *this; }

    long AddRefImpl() const { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    long ReleaseImpl() const { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    long GetRefCountImpl() const { return count_.load(std::memory_order_acquire); }

private:
    mutable std::atomic<long> count_{0};
};

// Implements IRefCountable for a class: `class Frame : public RefCounted<IFrame>`.
template <class Interface>
class RefCounted : public Interface
{
public:
    using Interface::Interface;

    long AddRef() const override { return refCount_.AddRefImpl(); }
    long Release() const override
    {
        long const remaining = refCount_.ReleaseImpl();
        if (remaining == 0)
            delete this;
        return remaining;
    }
    long GetRefCount() const override { return refCount_.GetRefCountImpl(); }

private:
    RefCountImpl refCount_;
};

} // namespace Zanvel
