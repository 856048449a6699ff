#pragma once

#include "Message/Types/Messages.h"

namespace EditorCollection {

// Asks for the stock collection of items of type T. The target is a key record of the
// requester, which subscribes to it before it publishes: the answer, a
// GetStockCollectionNotification to the same key, arrives inside the publication, or never
// when there is no stock collection.
template <class T>
struct GetStockCollectionRequest : ::Message::Types::Message<T>
{
};

} // namespace EditorCollection
