/*
 * Fills the table of SDL function pointers from the shared library at run time, so that nothing
 * here links against SDL. The lookup by name is handed to the shared late-loading helper, which
 * decides when it runs.
 */
#include "Zanvel/Player/SDLLibrary.h"

#include "Zanvel/Core/LateLibrary.h"

namespace Zanvel {
namespace Player {

namespace {

// The library of SDL 2, whose headers the program compiles with.
char const* const libraryFile = "libSDL2-2.0.so.0";

} // namespace

SDLLibrary const* SDLLibrary::get()
{
    // The && chain stops at the first name that is missing, so one absent function makes the whole
    // lookup fail. A member added to SDLLibrary needs its line here, or it stays nullptr in a
    // table that reports success.
    auto const findAll = [](Core::LateLibrary const& library, SDLLibrary& functions) {
        return library.find("SDL_SetHint", functions.setHint)
               && library.find("SDL_ResetHint", functions.resetHint)
               && library.find("SDL_InitSubSystem", functions.initSubSystem)
               && library.find("SDL_QuitSubSystem", functions.quitSubSystem)
               && library.find("SDL_TLSCleanup", functions.cleanUpThread)
               && library.find("SDL_GetCurrentAudioDriver", functions.currentAudioDriver)
               && library.find("SDL_GetError", functions.error)
               && library.find("SDL_OpenAudioDevice", functions.openAudioDevice)
               && library.find("SDL_CloseAudioDevice", functions.closeAudioDevice)
               && library.find("SDL_PauseAudioDevice", functions.pauseAudioDevice)
               && library.find("SDL_LockAudioDevice", functions.lockAudioDevice)
               && library.find("SDL_UnlockAudioDevice", functions.unlockAudioDevice)
               && library.find("SDL_MixAudioFormat", functions.mixAudioFormat);
    };
    return Core::lateTable<SDLLibrary>(libraryFile, "SDL", findAll);
}

} // namespace Player
} // namespace Zanvel
