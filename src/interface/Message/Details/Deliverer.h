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
    // Receivers may change subscriptions while the delivery runs, so it walks a copy of the
    // subscribed agents (in address order) and skips every agent that has left the live set
    // meanwhile, or that has no receiver of M (any more).
    template <class M>
    void deliver(M const& message, T const* record) const
    {
        typename Subscriber<T>::Agents const& live = Subscriber<T>::byObject(record);
        boost::container::small_vector<Agent*, inlineAgents> const agents(live.begin(), live.end());
        for (Agent* agent : agents)
        {
            if (live.count(agent) == 0)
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
