#include "Zanvel/Player/SDLLibrary.h"

#include <dlfcn.h>
#include <glog/logging.h>

#include <optional>

namespace Zanvel {
namespace Player {

namespace {

// The library of SDL 2, whose headers the program compiles with.
char const* const libraryFile = "libSDL2-2.0.so.0";

template <class Function>
bool find(void* library, char const* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr)
        LOG(ERROR) << libraryFile << " has no " << name;
    return function != nullptr;
}

std::optional<SDLLibrary> load()
{
    // Never closed: its audio threads and functions stay in use until the program ends.
    void* const library = dlopen(libraryFile, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        char const* const reason = dlerror();
        LOG(ERROR) << "SDL cannot be loaded: " << (reason ? reason : libraryFile);
        return std::nullopt;
    }
    SDLLibrary functions;
    bool const found = find(library, "SDL_SetHint", functions.setHint)
                    && find(library, "SDL_ResetHint", functions.resetHint)
                    && find(library, "SDL_InitSubSystem", functions.initSubSystem)
                    && find(library, "SDL_QuitSubSystem", functions.quitSubSystem)
                    && find(library, "SDL_TLSCleanup", functions.cleanUpThread)
                    && find(library, "SDL_GetCurrentAudioDriver", functions.currentAudioDriver)
                    && find(library, "SDL_GetError", functions.error)
                    && find(library, "SDL_OpenAudioDevice", functions.openAudioDevice)
                    && find(library, "SDL_CloseAudioDevice", functions.closeAudioDevice)
                    && find(library, "SDL_PauseAudioDevice", functions.pauseAudioDevice)
                    && find(library, "SDL_LockAudioDevice", functions.lockAudioDevice)
                    && find(library, "SDL_UnlockAudioDevice", functions.unlockAudioDevice)
                    && find(library, "SDL_MixAudioFormat", functions.mixAudioFormat);
    if (!found)
        return std::nullopt;
    return functions;
}

} // namespace

SDLLibrary const* SDLLibrary::get()
{
    // Built by the first caller while callers on other threads wait for it; only read afterwards.
    static std::optional<SDLLibrary> const functions = load();
    return functions ? &*functions : nullptr;
}

} // namespace Player
} // namespace Zanvel
