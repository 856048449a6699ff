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

    Receiver()
    {
        map()[this] = this;
    }

    Receiver(Receiver const&) = delete;
    Receiver& operator=(Receiver const&) = delete;

    virtual ~Receiver()
    {
        auto const entry = map().find(this);
        if (entry != map().end() && entry->second == this)
            map().erase(entry);
    }

    virtual void notify(M const& message) = 0;

    // The receiver of M that the agent's participant registered, or null.
    static Receiver* byBase(Agent const* agent)
    {
        auto const entry = map().find(agent);
        return entry == map().end() ? nullptr : entry->second;
    }

    static Map& map()
    {
        static Map receivers;
        return receivers;
    }
};

} // namespace Details
} // namespace Message
