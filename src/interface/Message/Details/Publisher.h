#pragma once

#include "Message/Details/Agent.h"
#include "Message/Details/Deliverer.h"
#include "Message/Details/Forwarder.h"
#include "Message/Details/GuiThread.h"
#include "Message/Types/Details/LogLevel.h"
#include "Message/Types/Printers.h"

#include <type_traits>

namespace Message {
namespace Details {

// The sending part of a participant for the message type M.
template <class M>
class Publisher
    : public virtual Agent
    , private Deliverer<RecordOf<M>>
{
public:
    using Record = RecordOf<M>;

    // Logs the message under the participant's name, then delivers it to the subscribers of
    // its target, to the subscribers of all records (also when the target is null) and, for
    // a forwarding record, to the subscribers of its parents. The call returns when every
    // receiver has run. GUI thread only.
    void publish(M const& message) const;
};

// Defined outside the class, so that an extern instantiation keeps it out of the files that
// only publish (see Message/Instantiation.h).
template <class M>
void Publisher<M>::publish(M const& message) const
{
    checkGuiThread("Publication");
    log(message, Types::Details::logLevel(message));
    this->deliver(message, message.target);
    this->deliver(message, nullptr);
    if constexpr (std::is_base_of_v<CanDeliver, Record>)
    {
        if (message.target != nullptr)
            message.target->deliverToParents(message);
    }
}

} // namespace Details
} // namespace Message
