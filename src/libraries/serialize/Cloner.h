#pragma once

#include <memory>

namespace Serialize {

class ISerializable;

// Deep copies of records through an in-memory XML archive: a copy has the source's field
// values, new ids, new objects for everything the source reaches through pointers (shared
// targets stay shared, cycles stay cycles) and new strings and images. Those strings and
// images belong to the cloner, so a copy that has any must not outlive it.
class Cloner
{
public:
    Cloner();
    // Deletes the strings and images of every copy this cloner made.
    ~Cloner();
    Cloner(Cloner const&) = delete;
    Cloner& operator=(Cloner const&) = delete;

    // A new copy owned by the caller; null for null. The reader's failures propagate.
    ISerializable* cloneImpl(ISerializable const* object);

    // The copy as the source's type; null, and nothing left behind, when it is of another.
    template <class T>
    T* clone(T const* object)
    {
        std::unique_ptr<ISerializable> copy(cloneImpl(object));
        T* const typed = dynamic_cast<T*>(copy.get());
        if (typed)
            copy.release();
        return typed;
    }

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Serialize
