#pragma once

#include "Zanvel/Core/Property.h"
#include "Zanvel/IRefCountable.h"

#include <string>

namespace Zanvel {
namespace Conf {

// The description of a coded stream: a property tree that IFormatCodecVideo and
// IFormatCodecAudio name and fill. Codec ids are FFmpeg's codec names; implementation ids
// name the engine behind a decoder or an encoder.
class IFormatCodec : public IRefCountable
{
public:
    static inline std::string const DECODER_FFMPEG_IMPL = "ffmpeg";

    // The codec id (string).
    static inline std::string const TAG_CODEC_ID = "codecId";
    // The codec's descriptive name (string).
    static inline std::string const TAG_NAME = "codecName";
    // Bits per second, 0 when unknown (integer).
    static inline std::string const TAG_BITRATE = "bitrate";
    // The codec data goes into the container's header rather than into the stream (boolean).
    static inline std::string const TAG_GLOBAL_HEADER = "globalHeader";
    // How the bit rate is chosen (string): a constant TAG_BITRATE, a constant rate that the
    // application derives from the frame or the codec, or the encoder's own quality settings
    // (any other value or none).
    static inline std::string const TAG_BITRATE_MODE = "bitrateMode";
    static inline std::string const TAG_BITRATE_MODE_CBR = "cbr";
    static inline std::string const TAG_BITRATE_MODE_CBR_AUTO = "cbr_auto";
    // The encoder's own options, named string children passed as they stand (x264's "preset"
    // and "crf").
    static inline std::string const TAG_ENCODER_OPTIONS = "encoderOptions";

    virtual Core::Property const& GetProperties() const = 0;
    virtual Core::Property& GetProperties() = 0;
};

} // namespace Conf
} // namespace Zanvel
