#pragma once

#include "Types/Image.h"

#include "Message/Types/Messages.h"

#include <deque>
#include <string>

namespace EditorCollection {

// Asks the collection of items of type T to append its target, a stock item that stays valid
// for the whole run, with a thumbnail (copied during the call), its category ids and status.
template <class T>
struct RegisterItemRequest : ::Message::Types::Message<T>
{
    // The item's states in a collection.
    enum Status
    {
        DOWNLOADING = 0,
        LINK = 1,
        READY = 3,
        DOWNLOAD_ERROR = 4,
    };

    Types::Image const* image = nullptr;
    std::deque<std::string> categories;
    int status = READY;
};

} // namespace EditorCollection
