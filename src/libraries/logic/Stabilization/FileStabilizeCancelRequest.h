#pragma once

#include "Types/String.h"

#include "Message/Types/Messages.h"

namespace Stabilization {

// Cancels one running stabilization of the file whose path object is the target.
struct FileStabilizeCancelRequest : ::Message::Types::Message<Types::String>
{
};

} // namespace Stabilization
