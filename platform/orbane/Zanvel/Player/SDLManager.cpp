#include "Zanvel/Player/SDLManager.h"

#include <SDL.h>

namespace Zanvel {
namespace Player {

SDLManager& SDLManager::Get()
{
    static SDLManager manager;
    return manager;
}

bool SDLManager::OnAudioDeviceCreate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_devices == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    ++m_devices;
    return true;
}

void SDLManager::OnAudioDeviceDestroy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_devices == 0)
        return;
    if (--m_devices == 0)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SDLManager::AudioDeviceCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices;
}

} // namespace Player
} // namespace Zanvel
