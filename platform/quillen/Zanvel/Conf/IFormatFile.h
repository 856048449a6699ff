#pragma once

#include <string>

namespace Zanvel {
namespace Conf {

// Container formats and the groups of formats the application accepts. Group ids double as
// the untranslated display names of the groups.
class IFormatFile
{
public:
    static inline std::string const GROUP_ALL_VIDEO = "Video Files";
    static inline std::string const GROUP_ALL_IMAGES = "Image Files";
    static inline std::string const GROUP_ALL_AUDIO = "Audio Files";
    static inline std::string const GROUP_DVD = "DVD Files";

    // Output containers, named as FFmpeg names its muxers; lower-cased they are file extensions.
    static inline std::string const FORMAT_WAV = "wav";
    static inline std::string const FORMAT_MP4 = "mp4";
};

} // namespace Conf
} // namespace Zanvel
