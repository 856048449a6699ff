#pragma once

namespace Zanvel {

// An object shared across library boundaries. The last Release() deletes it.
class IRefCountable
{
public:
    virtual ~IRefCountable() = default;
    virtual long AddRef() const = 0;
    virtual long Release() const = 0;
    virtual long GetRefCount() const = 0;
};

// Hooks for boost::intrusive_ptr<T> over any IRefCountable.
inline void intrusive_ptr_add_ref(IRefCountable const* object)
{
    object->AddRef();
}

inline void intrusive_ptr_release(IRefCountable const* object)
{
    object->Release();
}

} // namespace Zanvel
