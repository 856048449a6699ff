#pragma once

#include "Message/Details/Deliverer.h"

namespace Message {
namespace Details {

// Marks a record type whose publications also reach the subscribers of its parent records.
struct CanDeliver
{
};

// How a child record names its parent record of type P: by default its member `parent`.
// A child with parents of several types specialises this for each of them.
template <class Child, class P>
struct ParentOf
{
    static P const* get(Child const& child)
    {
        return child.parent;
    }
};

// Delivery of messages about a child record to the subscribers of its parent of type P.
template <class Child, class P>
class Forwarder : private Deliverer<P>
{
public:
    template <class M>
    void deliverToParent(M const& message) const
    {
        this->deliver(message, ParentOf<Child, P>::get(static_cast<Child const&>(*this)));
    }
};

} // namespace Details
} // namespace Message
