#pragma once

#include "Types/Image.h"

#include "Message/Types/Messages.h"

namespace Composition {

// The answer to a snapshot request. Its target is the picture: a new image that the
// requester's caller takes over, or null when no picture could be made.
struct SnapshotNotification : ::Message::Types::Message<Types::Image>
{
};

} // namespace Composition
