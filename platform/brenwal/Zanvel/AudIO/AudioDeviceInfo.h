#pragma once

#include <cstdint>
#include <string>

namespace Zanvel {
namespace AudIO {

// One audio input device as the sound server lists it.
struct AudioDeviceInfo
{
    // Set on a device that is no piece of hardware (a virtual or network source).
    static std::uint32_t constexpr FLAG_NOT_HARDWARE = 2;

    // The server's index of the device.
    long long id = -1;
    // The server's name of the device, stable while it exists; empty for no device.
    std::string uid;
    // The description to show.
    std::string name;
    std::uint32_t flags = 0;
    // Whether the device records what an output plays (a sink's monitor).
    bool grabber = false;

    bool IsGrabber() const;
};

} // namespace AudIO
} // namespace Zanvel
