#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct SDL_AudioSpec;

namespace Zanvel {
namespace Player {

class OutputLatencyMonitor;

// Keeps SDL's audio subsystem initialised from the first device's opening, or from the first
// start ahead of it, to the last audio device's destruction, opens and closes the devices, and
// tells how far behind each device's stream the sound reaches the speaker. A device that is made
// but never opened nor started ahead does not start the subsystem, which connects to the sound
// server.
class SDLManager
{
public:
    static SDLManager& Get();

    // Counts the audio devices; SDL audio starts with the first opening among them.
    void OnAudioDeviceCreate();
    void OnAudioDeviceDestroy();
    int AudioDeviceCount() const;

    // Opens an output device for `desired` (SDL converts to what the hardware takes) as a
    // stream of a name of its own; 0 when none opens or SDL audio does not start.
    std::uint32_t OpenAudioDevice(SDL_AudioSpec const& desired);
    // Starts SDL audio on a thread of its own while an audio device is made, unless it runs or
    // is starting: loading SDL and reaching the sound server can take a while, which the first
    // opening then does not wait for.
    void StartAudioAhead();
    void CloseAudioDevice(std::uint32_t device);
    // Microseconds from the device's stream to the speaker as the sound server reports them;
    // 0 without a report (a driver without a server, or none reachable).
    long long OutputLatency(std::uint32_t device) const;
    // Answers OutputLatency for every device in place of the sound server, as a test does to
    // simulate a latency; an empty function gives the server's reports back.
    void SimulateOutputLatency(std::function<long long()> latency);

private:
    SDLManager();
    ~SDLManager();

    // Starts SDL audio unless it runs; false when SDL refuses. Called under m_mutex.
    bool startAudio();

    mutable std::mutex m_mutex;
    // Guarded by m_mutex.
    int m_devices = 0;
    bool m_audioStarted = false;
    int m_streamsOpened = 0;
    std::map<std::uint32_t, std::string> m_streamNames;
    // Made for the first device on a sound server, gone with the last device.
    std::unique_ptr<OutputLatencyMonitor> m_latency;
    std::function<long long()> m_simulatedLatency;
    // Made under m_mutex by StartAudioAhead, taken out under it by the last device's destruction
    // and joined outside it, as the thread takes m_mutex itself.
    std::thread m_audioStarter;
};

} // namespace Player
} // namespace Zanvel
