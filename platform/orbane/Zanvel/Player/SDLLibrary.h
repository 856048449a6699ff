#pragma once

#include <SDL.h>

namespace Zanvel {
namespace Player {

// SDL's functions that the audio output calls, looked up when they are first asked for: the
// program does not load SDL, and the many libraries it brings, before it opens its first audio
// device.
struct SDLLibrary
{
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_ResetHint) resetHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_TLSCleanup) cleanUpThread = nullptr;
    decltype(&SDL_GetCurrentAudioDriver) currentAudioDriver = nullptr;
    decltype(&SDL_GetError) error = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_LockAudioDevice) lockAudioDevice = nullptr;
    decltype(&SDL_UnlockAudioDevice) unlockAudioDevice = nullptr;
    decltype(&SDL_MixAudioFormat) mixAudioFormat = nullptr;

    // The functions, looked up once, by the first caller of any thread; nullptr when SDL or one
    // of them cannot be found.
    static SDLLibrary const* get();
};

} // namespace Player
} // namespace Zanvel
