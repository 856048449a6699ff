#pragma once

#include <mutex>

namespace Zanvel {
namespace Player {

// Keeps SDL's audio subsystem initialised from the first audio device's creation to the last
// one's destruction.
class SDLManager
{
public:
    static SDLManager& Get();

    // Initialises SDL audio for the first device; false when SDL refuses.
    bool OnAudioDeviceCreate();
    void OnAudioDeviceDestroy();
    int AudioDeviceCount() const;

private:
    SDLManager() = default;

    mutable std::mutex m_mutex;
    // Guarded by m_mutex.
    int m_devices = 0;
};

} // namespace Player
} // namespace Zanvel
