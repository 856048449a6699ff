#pragma once

namespace Message {
namespace Types {

// The messages of the object model: plain structures of pointers that live on the sender's
// stack for one publication. `target` is always the first field and decides the delivery.

// Base of every other message about a T (requests and notifications of the domains).
template <class T>
struct Message
{
    using Record = T;
    T const* target;
};

// Asks the owner to take a new record; `target` and `object` are the same pointer.
template <class T>
struct Add
{
    using Record = T;
    T const* target;
    T* object;
};

// Asks the owner to copy a new value into the target. A sender that drops the value after the
// publication names it in `spare` as well, and the owner then takes it instead of a copy.
template <class T>
struct Change
{
    using Record = T;
    T const* target;
    T const* value;
    T* spare = nullptr;
};

// Asks the owner to drop the target; `object` is the same record as `target`.
template <class T>
struct Remove
{
    using Record = T;
    T const* target;
    T const* object;
};

// The target is now held and visible.
template <class T>
struct Added
{
    using Record = T;
    T const* target;
};

// The target holds a new value; `old` lives until the publication ends.
template <class T>
struct Changed
{
    using Record = T;
    T const* target;
    T const* old;
};

// The target is gone.
template <class T>
struct Removed
{
    using Record = T;
    T const* target;
};

} // namespace Types
} // namespace Message
