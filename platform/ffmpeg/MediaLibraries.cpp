#include "MediaLibraries.h"

#include "MediaLibrariesTable.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavfilter/version.h>
#include <libavformat/version.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace MediaLibraries {

namespace {

std::string versionText(unsigned version)
{
    std::ostringstream text;
    text << AV_VERSION_MAJOR(version) << '.' << AV_VERSION_MINOR(version) << '.' << AV_VERSION_MICRO(version);
    return text.str();
}

std::string checkVersion(Library const& library, void* handle)
{
    auto const version = reinterpret_cast<unsigned (*)()>(dlsym(handle, library.versionFunction.c_str()));
    if (version == nullptr)
        return "The media library " + library.file + " has no " + library.versionFunction;
    unsigned const found = version();
    if (found < library.built)
        return "The media library " + library.file + " is version " + versionText(found)
             + ", older than the version " + versionText(library.built) + " the program needs";
    return std::string();
}

// The outcome of the one load of FFmpeg's libraries, with their handles in the table's order.
struct Loaded
{
    Loaded() { error = open(ffmpeg(), handles); }

    std::string error;
    std::vector<void*> handles;
};

// Set once the load has succeeded; read from any thread.
std::atomic<bool> isLoaded{false};

Loaded const& loadOnce()
{
    // Built by the first caller, while callers on other threads wait for it (a function-local
    // static); read only afterwards, from any thread.
    static Loaded const loaded;
    if (loaded.error.empty())
        isLoaded.store(true, std::memory_order_release);
    return loaded;
}

} // namespace

std::string open(std::vector<Library> const& libraries, std::vector<void*>& handles)
{
    for (Library const& library : libraries)
    {
        // Local: only the forwarding functions reach into them, so that the libraries' own
        // calls among themselves never meet the forwarding functions of the same names.
        void* const handle = dlopen(library.file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            char const* const reason = dlerror();
            return "The media library " + library.file + " cannot be loaded: " + (reason ? reason : "unknown error");
        }
        handles.push_back(handle);
        std::string const error = checkVersion(library, handle);
        if (!error.empty())
            return error;
    }
    return std::string();
}

std::vector<Library> const& ffmpeg()
{
    static std::vector<Library> const libraries = {
        {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), "avutil_version", LIBAVUTIL_VERSION_INT},
        {"libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR), "swresample_version",
         LIBSWRESAMPLE_VERSION_INT},
        {"libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR), "swscale_version", LIBSWSCALE_VERSION_INT},
        {"libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), "avcodec_version", LIBAVCODEC_VERSION_INT},
        {"libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), "avformat_version", LIBAVFORMAT_VERSION_INT},
        {"libavfilter.so." AV_STRINGIFY(LIBAVFILTER_VERSION_MAJOR), "avfilter_version", LIBAVFILTER_VERSION_INT},
    };
    return libraries;
}

std::string const& load()
{
    return loadOnce().error;
}

bool loaded()
{
    return isLoaded.load(std::memory_order_acquire);
}

void* address(LibraryIndex library, char const* name)
{
    Loaded const& libraries = loadOnce();
    if (!libraries.error.empty())
    {
        // Nothing can stand in for the media libraries: the program ends with the reason.
        std::fprintf(stderr, "%s\n", libraries.error.c_str());
        std::_Exit(2);
    }
    void* const function = dlsym(libraries.handles[static_cast<std::size_t>(library)], name);
    if (function == nullptr)
    {
        std::fprintf(stderr, "The media library %s has no function %s\n",
                     ffmpeg()[static_cast<std::size_t>(library)].file.c_str(), name);
        std::_Exit(2);
    }
    return function;
}

} // namespace MediaLibraries
