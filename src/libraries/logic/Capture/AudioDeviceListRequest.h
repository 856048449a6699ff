#pragma once

#include "Capture/Audio.h"

#include "Message/Types/Messages.h"

namespace Capture {

// Asks for the list of audio input devices; sent with a null target.
struct AudioDeviceListRequest : ::Message::Types::Message<Audio>
{
};

} // namespace Capture
