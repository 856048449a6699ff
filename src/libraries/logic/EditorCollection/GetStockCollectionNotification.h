#pragma once

#include "Message/Types/Messages.h"

namespace EditorCollection {

template <class T>
class Container;

// The answer to a GetStockCollectionRequest: the stock collection, addressed to the
// requester's key record.
template <class T>
struct GetStockCollectionNotification : ::Message::Types::Message<T>
{
    Container<T> const* container = nullptr;
};

} // namespace EditorCollection
