#pragma once

#include "Message/Details/Agent.h"

#include <map>
#include <set>

namespace Message {
namespace Details {

// A participant's subscriptions to records of T; the null record stands for all records of T.
// It is a virtual base of all the participant's receivers of messages about T, so one
// participant has one subscription part per record type.
template <class T>
class Subscriber : public virtual Agent
{
public:
    using Agents = std::set<Agent*>;

    Subscriber() = default;
    Subscriber(Subscriber const&) = delete;
    Subscriber& operator=(Subscriber const&) = delete;

    // Whatever is still subscribed goes with the participant, so a registry entry can never
    // reach a later participant that happens to be built at the same address.
    ~Subscriber()
    {
        for (T const* record : objects)
            byObject(record).erase(this);
    }

    // The agents subscribed to a record (null: to all records of T). Entries are created on
    // first use and kept, also when they become empty.
    static Agents& byObject(T const* record)
    {
        static std::map<T const*, Agents> registry;
        return registry[record];
    }

    void subscribe(T const* record)
    {
        if (objects.insert(record).second)
            byObject(record).insert(this);
    }

    void unsubscribe(T const* record)
    {
        if (objects.erase(record) != 0)
            byObject(record).erase(this);
    }

    std::set<T const*> objects;
};

} // namespace Details
} // namespace Message
