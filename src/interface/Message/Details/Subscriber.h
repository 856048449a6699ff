#pragma once

#include "Message/Details/Agent.h"
#include "Message/Details/GuiThread.h"

#include <cstddef>
#include <map>
#include <set>

namespace Message {
namespace Details {

// A participant's subscriptions to records of T; the null record stands for all records of T.
// It is a virtual base of all the participant's receivers of messages about T, so one
// participant has one subscription part per record type. GUI thread only.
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
        if (!objects.empty())
            checkGuiThread("Unsubscription");
        for (T const* record : objects)
            leave(record);
    }

    // The agents subscribed to a record (null: to all records of T); empty for a record that
    // nobody follows. Looking adds no entry.
    static Agents const& byObject(T const* record)
    {
        static Agents const none;
        auto const entry = registry().find(record);
        return entry == registry().end() ? none : entry->second;
    }

    static bool isSubscribed(T const* record, Agent* agent)
    {
        return byObject(record).count(agent) != 0;
    }

    // How many records have subscribers: a record's entry goes with its last subscriber.
    static std::size_t subscribedRecords()
    {
        return registry().size();
    }

    void subscribe(T const* record)
    {
        checkGuiThread("Subscription");
        if (objects.insert(record).second)
            registry()[record].insert(this);
    }

    void unsubscribe(T const* record)
    {
        checkGuiThread("Unsubscription");
        if (objects.erase(record) != 0)
            leave(record);
    }

    std::set<T const*> objects;

private:
    static std::map<T const*, Agents>& registry()
    {
        static std::map<T const*, Agents> entries;
        return entries;
    }

    void leave(T const* record)
    {
        auto const entry = registry().find(record);
        if (entry == registry().end())
            return;
        entry->second.erase(this);
        if (entry->second.empty())
            registry().erase(entry);
    }
};

} // namespace Details
} // namespace Message
