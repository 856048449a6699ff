#pragma once

#include "Zanvel/Core/Property.h"
#include "Zanvel/IRefCountable.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Zanvel {
namespace Conf {

// The description of a container file: a property tree named TAG_FORMAT_FILE. The class also
// names the container formats and the groups of formats the application accepts; group ids
// double as the untranslated display names of the groups.
class IFormatFile : public IRefCountable
{
public:
    static inline std::string const GROUP_ALL_VIDEO = "Video Files";
    static inline std::string const GROUP_ALL_IMAGES = "Image Files";
    static inline std::string const GROUP_ALL_AUDIO = "Audio Files";
    static inline std::string const GROUP_DVD = "DVD Files";

    // Output containers, named as FFmpeg names its muxers; lower-cased they are file extensions.
    static inline std::string const FORMAT_WAV = "wav";
    static inline std::string const FORMAT_MP4 = "mp4";

    static inline std::string const TAG_FORMAT_FILE = "FormatFile";
    // The container format, as FFmpeg names the demuxer or muxer (string).
    static inline std::string const TAG_CONTAINER = "container";
    // The protection scheme of an encrypted file, empty for a plain one (string).
    static inline std::string const TAG_ENCRYPTION = "encryption";
    // The file size in bytes (integer).
    static inline std::string const TAG_FORMAT_FILE_SIZE = "fileSize";

    // An empty description.
    static boost::intrusive_ptr<IFormatFile> Create();

    virtual Core::Property const& GetProperties() const = 0;
    virtual Core::Property& GetProperties() = 0;
};

} // namespace Conf
} // namespace Zanvel
