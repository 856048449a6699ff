/*
 * Turns a view's unnamed callbacks into prefixed ones by generating a class body as macro text. An
 * event enters through the plain added, removed or changed of Message::View, whose overrides here
 * pass it on to the prefixed virtuals that a derived class overrides. A class with two views
 * inherits two sets of the plain names, and the prefix tells them apart. The queries read the
 * view's own record map and keep no state, so their answers follow what the view holds at that
 * moment. The head macro may name the member macro before its definition, because a macro is
 * expanded where it is used.
 */
#pragma once

#include "Message/View.h"

// Generated view bases: a Message::View<Record> whose callbacks are renamed with a prefix, so
// that one class can hold views of several record types side by side.
//
// For a plain record type, inside the record's namespace:
//
//     namespace Task {
//     namespace Details {
//     MESSAGE_OBJECT_VIEW_BASE(task, Task::Object)
//     } // namespace Details
//     } // namespace Task
//
// declares `class ObjectViewBase : public Message::View<Task::Object>`. For another class
// head (a template record type, another base access, another name or extra bases), write
// the head and put MESSAGE_VIEW_BASE_MEMBERS into the body:
//
//     template <class T>
//     class ObjectViewBase : protected Message::View<Stream::Object<T>>
//     {
//         MESSAGE_VIEW_BASE_MEMBERS(stream, Stream::Object<T>)
//     };
//
// The record type comes last and may contain commas. With the prefix `task` the base adds:
//     taskObserve(r), taskForget(r)             observe and forget
//     taskIsObserved(r), taskIsOwned(r)         whether the record is held / held as owned
//     taskOwnerPointer(r)                       the stored pointer (null when observed), or
//                                               r itself when the view does not hold it
//     taskAdded(r)   calls taskAdded()          taskRemoved(r)  calls taskRemoved()
//     taskChanged(r), taskChanged(r, old), taskChanged(r, old, new), taskAdded(),
//     taskRemoved(), taskChanged()              do nothing
// and routes the view's callbacks to them: added(r) calls taskAdded(r) then added();
// removed(r) calls removed() then taskRemoved(r); the four changed forms call taskChanged
// with the same arguments. The members end in `public:` access.

#define MESSAGE_OBJECT_VIEW_BASE(prefix, ...)                                                   \
    class ObjectViewBase : public ::Message::View<__VA_ARGS__>                                  \
    {                                                                                           \
        MESSAGE_VIEW_BASE_MEMBERS(prefix, __VA_ARGS__)                                          \
    };

// The using lines are needed because declaring one added or removed overload hides the inherited
// ones, and this->added() must still find the form without arguments. Writing this-> delays the
// lookup until a template base is known. An override of prefixAdded(r) must call prefixAdded()
// itself if that hook is still wanted, and an override of plain added(r) cuts off the prefixed
// hooks. A non-null prefixOwnerPointer does not prove ownership: for a record not held it returns
// r while prefixIsOwned is false. A // comment inside the body would swallow the rest of the
// macro, since lines are joined first.
#define MESSAGE_VIEW_BASE_MEMBERS(prefix, ...)                                                  \
public:                                                                                         \
    virtual void prefix##Observe(__VA_ARGS__ const* record)                                     \
    {                                                                                           \
        this->observe(record);                                                                  \
    }                                                                                           \
                                                                                                \
    virtual void prefix##Forget(__VA_ARGS__ const* record)                                      \
    {                                                                                           \
        this->forget(record);                                                                   \
    }                                                                                           \
                                                                                                \
    virtual bool prefix##IsObserved(__VA_ARGS__ const* record) const                            \
    {                                                                                           \
        return this->records.count(record) != 0;                                                \
    }                                                                                           \
                                                                                                \
    virtual bool prefix##IsOwned(__VA_ARGS__ const* record) const                               \
    {                                                                                           \
        auto const entry = this->records.find(record);                                          \
        return entry != this->records.end() && entry->second != nullptr;                        \
    }                                                                                           \
                                                                                                \
    virtual __VA_ARGS__* prefix##OwnerPointer(__VA_ARGS__ const* record) const                  \
    {                                                                                           \
        auto const entry = this->records.find(record);                                          \
        return entry != this->records.end() ? entry->second : const_cast<__VA_ARGS__*>(record); \
    }                                                                                           \
                                                                                                \
protected:                                                                                      \
    virtual void prefix##Added(__VA_ARGS__ const*)                                              \
    {                                                                                           \
        prefix##Added();                                                                        \
    }                                                                                           \
                                                                                                \
    virtual void prefix##Removed(__VA_ARGS__ const*)                                            \
    {                                                                                           \
        prefix##Removed();                                                                      \
    }                                                                                           \
                                                                                                \
    virtual void prefix##Changed(__VA_ARGS__ const*)                                            \
    {                                                                                           \
    }                                                                                           \
                                                                                                \
    virtual void prefix##Changed(__VA_ARGS__ const*, __VA_ARGS__ const*)                        \
    {                                                                                           \
    }                                                                                           \
                                                                                                \
    virtual void prefix##Changed(__VA_ARGS__ const*, __VA_ARGS__ const*, __VA_ARGS__ const*)    \
    {                                                                                           \
    }                                                                                           \
                                                                                                \
    virtual void prefix##Added()                                                                \
    {                                                                                           \
    }                                                                                           \
                                                                                                \
    virtual void prefix##Removed()                                                              \
    {                                                                                           \
    }                                                                                           \
                                                                                                \
    virtual void prefix##Changed()                                                              \
    {                                                                                           \
    }                                                                                           \
                                                                                                \
    using ::Message::View<__VA_ARGS__>::added;                                                  \
    using ::Message::View<__VA_ARGS__>::removed;                                                \
    using ::Message::View<__VA_ARGS__>::changed;                                                \
                                                                                                \
    void added(__VA_ARGS__ const* record) override                                              \
    {                                                                                           \
        prefix##Added(record);                                                                  \
        this->added();                                                                          \
    }                                                                                           \
                                                                                                \
    void removed(__VA_ARGS__ const* record) override                                            \
    {                                                                                           \
        this->removed();                                                                        \
        prefix##Removed(record);                                                                \
    }                                                                                           \
                                                                                                \
    void changed(__VA_ARGS__ const* record) override                                            \
    {                                                                                           \
        prefix##Changed(record);                                                                \
    }                                                                                           \
                                                                                                \
    void changed(__VA_ARGS__ const* record, __VA_ARGS__ const* old) override                    \
    {                                                                                           \
        prefix##Changed(record, old);                                                           \
    }                                                                                           \
                                                                                                \
    void changed(__VA_ARGS__ const* record, __VA_ARGS__ const* old, __VA_ARGS__ const* now)     \
        override                                                                                \
    {                                                                                           \
        prefix##Changed(record, old, now);                                                      \
    }                                                                                           \
                                                                                                \
    void changed() override                                                                     \
    {                                                                                           \
        prefix##Changed();                                                                      \
    }                                                                                           \
                                                                                                \
public:
