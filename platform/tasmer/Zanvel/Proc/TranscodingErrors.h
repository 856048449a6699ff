#pragma once

namespace Zanvel {
namespace Proc {

// The error codes of an encoding run, as ProcessingError reports them. The numbers are fixed:
// the application chooses its messages by them. Codes not listed are unknown errors.
namespace TranscodingErrors {
enum Code : int
{
    UNKNOWN = 0,
    NO_SUITABLE_STREAMS = 1,
    UNSUPPORTED_STREAM_TYPE = 2,
    INVALID_PRESET = 3,
    STREAM_TYPE_NOT_IN_FORMAT = 4,
    TOO_MANY_STREAMS = 5,
    CODEC_NOT_IN_FORMAT = 6,
    NO_AUDIO_FOR_AUDIO_FORMAT = 7,
    CANCELLED = 8,
    ENCODER_NOT_FOUND = 10,
    ENCODER_REFUSED = 11,
    ENCODER_FAILED = 13,
    OUT_OF_MEMORY = 16,
    COPY_PROTECTED = 20,
    OUTPUT_FAILED = 27,
    SOURCE_FAILED = 29,
};
} // namespace TranscodingErrors

} // namespace Proc
} // namespace Zanvel
