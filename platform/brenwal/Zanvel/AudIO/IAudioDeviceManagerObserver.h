#pragma once

#include "Zanvel/AudIO/AudioDeviceInfo.h"

#include <vector>

namespace Zanvel {
namespace AudIO {

// Hears of the input devices coming and going. Called on the device manager's own thread.
class IAudioDeviceManagerObserver
{
public:
    virtual ~IAudioDeviceManagerObserver() = default;

    virtual void OnAudioDevicesChanged(std::vector<AudioDeviceInfo> const& devices) = 0;
    virtual void OnAudioDeviceConnected(AudioDeviceInfo const& device) = 0;
    virtual void OnAudioDeviceDisconnected(AudioDeviceInfo const& device) = 0;
};

} // namespace AudIO
} // namespace Zanvel
