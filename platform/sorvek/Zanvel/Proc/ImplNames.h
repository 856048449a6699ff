#pragma once

#include <string>

namespace Zanvel {
namespace Proc {

// Names of the engines a filter or effect can run on. All three run on the CPU: frames always
// live in main memory, so the graphics engine's frame uploader and downloader pass frames on.
class ImplNames
{
public:
    static inline std::string const DEFAULT = "default";
    static inline std::string const OGL = "ogl";
    static inline std::string const FFMPEG = "ffmpeg";
    // Not an engine: the name under which the AVCHD camcorder plug-in registers its capture
    // devices.
    static inline std::string const AVCHD = "avchd";

    // Whether `name` is one of the three.
    static bool IsKnown(std::string const& name)
    {
        return name == DEFAULT || name == OGL || name == FFMPEG;
    }
};

} // namespace Proc
} // namespace Zanvel
