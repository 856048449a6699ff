#pragma once

#include "Timeline/Object.h"

#include "Message/Types/Messages.h"

namespace Types {
class String;
} // namespace Types

namespace Timeline {

// Lets a clip play another file (a stabilized copy, or its original again).
struct ClipPathChangeRequest : ::Message::Types::Message<Timeline::Object>
{
    Clip const* clip = nullptr;
    Types::String const* path = nullptr;
};

} // namespace Timeline
