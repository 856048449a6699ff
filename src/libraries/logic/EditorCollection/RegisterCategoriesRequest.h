#pragma once

#include "Message/Types/Messages.h"

#include <deque>
#include <string>

namespace EditorCollection {

// Asks the collection of items of type T to take these category ids, in this order, as its
// stock categories; a repeated request replaces the list. Sent with a null target.
template <class T>
struct RegisterCategoriesRequest : ::Message::Types::Message<T>
{
    std::deque<std::string> categories;
};

} // namespace EditorCollection
