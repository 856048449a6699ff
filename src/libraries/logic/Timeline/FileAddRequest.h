#pragma once

#include "Timeline/Object.h"

#include "Message/Types/Messages.h"

namespace Types {
class String;
} // namespace Types

namespace Timeline {

// Asks for clips of a media file at a position of the timeline.
struct FileAddRequest : ::Message::Types::Message<Timeline::Object>
{
    Types::String const* path = nullptr;
    // A negative position means the end of the track.
    long long position = -1;
};

} // namespace Timeline
