#pragma once

#include "Capture/Audio.h"

#include "Message/Types/Messages.h"

namespace Capture {

// Asks for the recordings that an earlier run left cut short, made whole at the first request;
// sent with a null target.
struct RecoveredRecordingsRequest : ::Message::Types::Message<Audio>
{
};

} // namespace Capture
