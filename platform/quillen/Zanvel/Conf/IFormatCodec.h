#pragma once

#include <string>

namespace Zanvel {
namespace Conf {

// Ids shared by every kind of codec. Codec ids are FFmpeg's codec names; implementation ids
// name the engine behind a decoder or an encoder.
class IFormatCodec
{
public:
    static inline std::string const DECODER_FFMPEG_IMPL = "ffmpeg";
};

} // namespace Conf
} // namespace Zanvel
