#pragma once

#include "Capture/Audio.h"

#include "Message/Types/Messages.h"

#include <deque>
#include <map>
#include <string>

namespace Capture {

// The audio input devices to offer; sent with a null target.
struct AudioDeviceListNotification : ::Message::Types::Message<Audio>
{
    // Device uid to the name to show.
    std::map<std::string, std::string> deviceNames;
    // The uids in the order to show them.
    std::deque<std::string> deviceIds;
};

} // namespace Capture
