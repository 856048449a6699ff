#pragma once

#include "Message/Details/Agent.h"
#include "Message/Details/GuiThread.h"

#include <cstddef>
#include <set>
#include <unordered_map>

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
    ~Subscriber();

    // The agents subscribed to a record (null: to all records of T); empty for a record that
    // nobody follows. Looking adds no entry.
    static Agents const& byObject(T const* record);

    static bool isSubscribed(T const* record, Agent* agent);

    // How many records have subscribers: a record's entry goes with its last subscriber.
    static std::size_t subscribedRecords();

    void subscribe(T const* record);
    void unsubscribe(T const* record);

    std::set<T const*> objects;

private:
    // Every delivery looks its record up once, and once more for each agent it reaches: hashed,
    // so that a lookup costs the same among ten records as among thousands.
    using Registry = std::unordered_map<T const*, Agents>;
    static Registry& registry();

    void leave(T const* record);
};

// The members are defined outside the class, so that an extern instantiation keeps them out
// of the files that only use them (see Message/Instantiation.h).

template <class T>
Subscriber<T>::~Subscriber()
{
    if (!objects.empty())
        checkGuiThread("Unsubscription");
    for (T const* record : objects)
        leave(record);
}

template <class T>
typename Subscriber<T>::Agents const& Subscriber<T>::byObject(T const* record)
{
    static Agents const none;
    auto const entry = registry().find(record);
    return entry == registry().end() ? none : entry->second;
}

template <class T>
bool Subscriber<T>::isSubscribed(T const* record, Agent* agent)
{
    return byObject(record).count(agent) != 0;
}

template <class T>
std::size_t Subscriber<T>::subscribedRecords()
{
    return registry().size();
}

template <class T>
void Subscriber<T>::subscribe(T const* record)
{
    checkGuiThread("Subscription");
    if (objects.insert(record).second)
        registry()[record].insert(this);
}

template <class T>
void Subscriber<T>::unsubscribe(T const* record)
{
    checkGuiThread("Unsubscription");
    if (objects.erase(record) != 0)
        leave(record);
}

template <class T>
typename Subscriber<T>::Registry& Subscriber<T>::registry()
{
    static Registry entries;
    return entries;
}

template <class T>
void Subscriber<T>::leave(T const* record)
{
    auto const entry = registry().find(record);
    if (entry == registry().end())
        return;
    entry->second.erase(this);
    if (entry->second.empty())
        registry().erase(entry);
}

} // namespace Details
} // namespace Message
