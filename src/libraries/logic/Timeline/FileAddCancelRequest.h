#pragma once

#include "Timeline/Object.h"

#include "Message/Types/Messages.h"

namespace Timeline {

// Drops the media files that are still waiting to become clips.
struct FileAddCancelRequest : ::Message::Types::Message<Timeline::Object>
{
};

} // namespace Timeline
