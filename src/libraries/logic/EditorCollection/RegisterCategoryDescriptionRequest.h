#pragma once

#include "Message/Types/Messages.h"

#include <string>

namespace EditorCollection {

// Asks the collection of items of type T to describe a category by a text id; a repeated
// request for the same category replaces the description. Sent with a null target.
template <class T>
struct RegisterCategoryDescriptionRequest : ::Message::Types::Message<T>
{
    std::string category;
    std::string description;
};

} // namespace EditorCollection
