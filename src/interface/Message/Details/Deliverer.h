#pragma once

#include "Message/Details/Receiver.h"

#include <boost/container/small_vector.hpp>

namespace Message {
namespace Details {

// Delivers messages about records of T to the agents subscribed to them.
template <class T>
class Deliverer
{
public:
    // Receivers may change subscriptions while the delivery runs (and the record's entry
    // goes with its last subscriber), so it walks a copy of the subscribed agents (in address
    // order) and skips every agent that is no longer subscribed, or that has no receiver of M
    // (any more).
    template <class M>
    void deliver(M const& message, T const* record) const
    {
        typename Subscriber<T>::Agents const& subscribed = Subscriber<T>::byObject(record);
        boost::container::small_vector<Agent*, inlineAgents> const agents(subscribed.begin(), subscribed.end());
        for (Agent* agent : agents)
        {
            if (!Subscriber<T>::isSubscribed(record, agent))
                continue;
            if (Receiver<M>* receiver = Receiver<M>::byBase(agent))
                receiver->notify(message);
        }
    }

private:
    static constexpr std::size_t inlineAgents = 16;
};

} // namespace Details
} // namespace Message
