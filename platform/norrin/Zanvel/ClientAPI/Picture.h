#pragma once

#include "Zanvel/ClientAPI/Orientation.h"

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavformat/avformat.h>
}

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Zanvel {
namespace ClientAPI {

class InputFile;

// Pictures larger than this are refused when they are opened: their pixels alone would take
// gigabytes, and FFmpeg's decoders give nothing for most of them.
long long constexpr kMaxPictureSide = 16384;
long long constexpr kMaxPicturePixels = kMaxPictureSide * 12288;

struct PictureSize
{
    long long width = 0;
    long long height = 0;
};

// Whether the demuxer reads a single picture: "image2pipe" and the family named "<codec>_pipe".
bool IsPictureFormat(AVInputFormat const* format);

// The size that the header at the start of a picture of codec `codec` claims, unless the codec
// is not one whose header is read here or the header is cut short.
std::optional<PictureSize> ClaimedPictureSize(AVCodecID codec, std::uint8_t const* data, std::size_t size);

// How a JPEG picture is to be turned upright, by the orientation of its EXIF segment, read
// without decoding; upright when it has none or the segment is damaged.
Orientation JpegOrientation(std::uint8_t const* data, std::size_t size);

// Reads the one picture of `file`, the stream `stream` of a picture format: refuses it through
// file.fail when its size is beyond the limits or cannot be read, and gives how it is to be
// turned upright. Reading moves the demuxer past the picture.
Orientation InspectPicture(InputFile const& file, AVStream const& stream);

} // namespace ClientAPI
} // namespace Zanvel
