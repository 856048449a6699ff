#pragma once

#include "Message/Forwarder.h"

namespace Composition {

class Object;

// The common base of the records a composition lists. Messages about a child also reach the
// subscribers of its parent composition, so whoever follows a composition hears of its
// ranges and markers without subscribing to each of them.
class Child : public Message::Forwarder<Child, Object>
{
public:
    // The composition that lists the child; null until the child's owner sets it.
    Object const* parent = nullptr;
};

} // namespace Composition
