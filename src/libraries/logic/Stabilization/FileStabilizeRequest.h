#pragma once

#include "Types/String.h"

#include "Message/Types/Messages.h"

namespace Stabilization {

// Asks for a stabilized copy of the file whose path object is the target.
struct FileStabilizeRequest : ::Message::Types::Message<Types::String>
{
};

} // namespace Stabilization
