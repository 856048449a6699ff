#pragma once

#include "Message/Details/Forwarder.h"

namespace Message {

// Base of a child record type whose publications also reach the subscribers of its parent
// records, one delivery per parent type after the deliveries to the record and to all
// records. Child is the record's base class that holds the parents (see ParentOf).
template <class Child, class... Parents>
class Forwarder
    : public Details::CanDeliver
    , public Details::Forwarder<Child, Parents>...
{
public:
    template <class M>
    void deliverToParents(M const& message) const
    {
        (Details::Forwarder<Child, Parents>::deliverToParent(message), ...);
    }
};

} // namespace Message
