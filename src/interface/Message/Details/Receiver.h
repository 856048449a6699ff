#pragma once

#include "Message/Details/Subscriber.h"

#include <unordered_map>

namespace Message {
namespace Details {

// The record type a message is about: the type its target points to.
template <class M>
using RecordOf = typename M::Record;

// One receiving part of a participant for the message type M. Receivers of messages about
// the same record type share the participant's subscription part. Every delivery looks the
// receiver up by its agent, and documents of thousands of clips hold thousands of
// participants, so the table is hashed.
template <class M>
class Receiver : public virtual Subscriber<RecordOf<M>>
{
public:
    using Map = std::unordered_map<Agent const*, Receiver*>;

    Receiver();

    Receiver(Receiver const&) = delete;
    Receiver& operator=(Receiver const&) = delete;

    virtual ~Receiver();

    virtual void notify(M const& message) = 0;

    // The receiver of M that the agent's participant registered, or null.
    static Receiver* byBase(Agent const* agent);

    static Map& map();
};

// The members are defined outside the class, so that an extern instantiation keeps them out
// of the files that only use them (see Message/Instantiation.h).

template <class M>
Receiver<M>::Receiver()
{
    map()[this] = this;
}

template <class M>
Receiver<M>::~Receiver()
{
    auto const entry = map().find(this);
    if (entry != map().end() && entry->second == this)
        map().erase(entry);
}

template <class M>
Receiver<M>* Receiver<M>::byBase(Agent const* agent)
{
    auto const entry = map().find(agent);
    return entry == map().end() ? nullptr : entry->second;
}

template <class M>
typename Receiver<M>::Map& Receiver<M>::map()
{
    static Map receivers;
    return receivers;
}

} // namespace Details
} // namespace Message
