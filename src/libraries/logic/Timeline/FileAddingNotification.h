#pragma once

#include "Timeline/Object.h"

#include "Message/Types/Messages.h"

namespace Media {
class File;
} // namespace Media

namespace Timeline {

// A media file the timeline controller has started to open for clips; the target is the
// timeline the file is for, null when the controller knows none.
struct FileAddingNotification : ::Message::Types::Message<Timeline::Object>
{
    Media::File const* file = nullptr;
};

} // namespace Timeline
