#pragma once

#include "Capture/AudioDeviceListNotification.h"

#include "Zanvel/AudIO/AudioDeviceInfo.h"

#include <vector>

namespace Capture {

// The list to offer of the given input devices: grabbers left out, a later device of the
// same uid renaming an earlier one, and every device without the not-hardware flag before
// every device with it. The flags are taken once from the given list, so that the order holds
// while the system's devices change.
AudioDeviceListNotification listedDevices(std::vector<Zanvel::AudIO::AudioDeviceInfo> const& devices);

} // namespace Capture
