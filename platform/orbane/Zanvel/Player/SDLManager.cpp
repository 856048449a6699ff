#include "Zanvel/Player/SDLManager.h"

#include "Zanvel/Player/OutputLatencyMonitor.h"
#include "Zanvel/Player/SDLLibrary.h"

#include <cstring>

namespace Zanvel {
namespace Player {

namespace {

// SDL, once audio has started: it is loaded by then.
SDLLibrary const& sdl()
{
    return *SDLLibrary::get();
}

// The drivers that play through a sound server that reports its latency.
bool playsThroughASoundServer()
{
    char const* const driver = sdl().currentAudioDriver();
    return driver && (std::strcmp(driver, "pulseaudio") == 0 || std::strcmp(driver, "pipewire") == 0);
}

} // namespace

SDLManager& SDLManager::Get()
{
    static SDLManager manager;
    return manager;
}

SDLManager::SDLManager() = default;

SDLManager::~SDLManager()
{
    if (m_audioStarter.joinable())
        m_audioStarter.join();
}

void SDLManager::OnAudioDeviceCreate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_devices;
}

void SDLManager::OnAudioDeviceDestroy()
{
    std::unique_ptr<OutputLatencyMonitor> gone;
    std::thread starter;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_devices == 0)
            return;
        if (--m_devices == 0)
        {
            if (m_audioStarted)
                sdl().quitSubSystem(SDL_INIT_AUDIO);
            m_audioStarted = false;
            gone = std::move(m_latency);
            // A start that has not run yet finds no device and starts nothing.
            starter = std::move(m_audioStarter);
        }
    }
    if (starter.joinable())
        starter.join();
}

// Never waits: a caller that finds the lock taken leaves the start to a later call or to the
// opening of the first device.
void SDLManager::StartAudioAhead()
{
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock() || m_audioStarted || m_devices == 0 || m_audioStarter.joinable())
        return;
    m_audioStarter = std::thread([this] {
        std::lock_guard<std::mutex> starting(m_mutex);
        if (m_devices != 0)
            startAudio();
    });
}

int SDLManager::AudioDeviceCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices;
}

bool SDLManager::startAudio()
{
    if (m_audioStarted)
        return true;
    if (SDLLibrary::get() == nullptr)
        return false;
    // The program decides what its end signals do; SDL would turn them into quit events that
    // nobody reads.
    sdl().setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_audioStarted = sdl().initSubSystem(SDL_INIT_AUDIO) == 0;
    // The first device may open on a player thread. SDL keeps data of its own for each thread
    // that calls it and frees it only at the end of the threads it made itself, so that thread's
    // share is given back here.
    sdl().cleanUpThread();
    return m_audioStarted;
}

std::uint32_t SDLManager::OpenAudioDevice(SDL_AudioSpec const& desired)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!startAudio())
        return 0;
    // The name tells this stream apart among the process's streams on the sound server.
    std::string const name = "Playback " + std::to_string(++m_streamsOpened);
    sdl().setHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, name.c_str());
    SDL_AudioDeviceID const device = sdl().openAudioDevice(nullptr, 0, &desired, nullptr, 0);
    sdl().resetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME);
    if (device == 0)
        return 0;
    m_streamNames[device] = name;
    if (!m_latency && playsThroughASoundServer())
        m_latency = OutputLatencyMonitor::Start();
    return device;
}

void SDLManager::CloseAudioDevice(std::uint32_t device)
{
    // No device opened, SDL may not even be loaded.
    if (device == 0)
        return;
    sdl().closeAudioDevice(device);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto const name = m_streamNames.find(device);
    if (name == m_streamNames.end())
        return;
    if (m_latency)
        m_latency->Forget(name->second);
    m_streamNames.erase(name);
}

long long SDLManager::OutputLatency(std::uint32_t device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_simulatedLatency)
        return m_simulatedLatency();
    auto const name = m_streamNames.find(device);
    return m_latency && name != m_streamNames.end() ? m_latency->LatencyOf(name->second) : 0;
}

void SDLManager::SimulateOutputLatency(std::function<long long()> latency)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_simulatedLatency = std::move(latency);
}

} // namespace Player
} // namespace Zanvel
