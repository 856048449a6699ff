#include "Zanvel/ClientAPI/Picture.h"

#include "Zanvel/ClientAPI/InputFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace Zanvel {
namespace ClientAPI {

namespace {

long long bigEndian16(std::uint8_t const* bytes)
{
    return (bytes[0] << 8) | bytes[1];
}

long long bigEndian32(std::uint8_t const* bytes)
{
    return (static_cast<long long>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

long long littleEndian16(std::uint8_t const* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

long long littleEndianSigned32(std::uint8_t const* bytes)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
                                     | (static_cast<std::uint32_t>(bytes[2]) << 16)
                                     | (static_cast<std::uint32_t>(bytes[3]) << 24));
}

// The signature, then the IHDR chunk: length, type, width and height.
std::optional<PictureSize> pngSize(std::uint8_t const* data, std::size_t size)
{
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return PictureSize{bigEndian32(data + 16), bigEndian32(data + 20)};
}

// The file header of 14 bytes, then an information header that starts with its own size: 12
// bytes with 16-bit sides in the oldest form, 32-bit sides in all later ones, the height
// negative for rows stored top down.
std::optional<PictureSize> bmpSize(std::uint8_t const* data, std::size_t size)
{
    if (size < 26 || data[0] != 'B' || data[1] != 'M')
        return std::nullopt;
    if (littleEndian16(data + 14) == 12)
        return PictureSize{littleEndian16(data + 18), littleEndian16(data + 20)};
    return PictureSize{std::llabs(littleEndianSigned32(data + 18)), std::llabs(littleEndianSigned32(data + 22))};
}

bool isStartOfFrame(std::uint8_t marker)
{
    // SOF0 to SOF15, but for the Huffman and arithmetic tables and the reserved extension.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Markers without a length: restart markers and the temporary marker.
bool isStandalone(std::uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);
}

// Hands each segment after the start-of-image marker to `visit` (its marker and the position
// of that marker) until `visit` returns true, the first frame header or scan has been handed
// over, or the bytes end.
template <class Visit>
void walkJpegSegments(std::uint8_t const* data, std::size_t size, Visit visit)
{
    if (!data || size < 2 || data[0] != 0xff || data[1] != 0xd8)
        return;
    std::size_t position = 2;
    while (position + 4 <= size && data[position] == 0xff) {
        std::uint8_t const marker = data[position + 1];
        if (marker == 0xff) {
            ++position; // fill byte
            continue;
        }
        if (isStandalone(marker)) {
            position += 2;
            continue;
        }
        if (visit(marker, position) || isStartOfFrame(marker) || marker == 0xda)
            return;
        position += 2 + static_cast<std::size_t>(bigEndian16(data + position + 2));
    }
}

// The first start of frame holds the height and then the width; a scan before any frame tells
// nothing.
std::optional<PictureSize> jpegSize(std::uint8_t const* data, std::size_t size)
{
    std::optional<PictureSize> found;
    walkJpegSegments(data, size, [&](std::uint8_t marker, std::size_t position) {
        if (isStartOfFrame(marker) && position + 9 <= size)
            found = PictureSize{bigEndian16(data + position + 7), bigEndian16(data + position + 5)};
        return false;
    });
    return found;
}

struct HeaderReader
{
    AVCodecID codec;
    std::optional<PictureSize> (*read)(std::uint8_t const* data, std::size_t size);
};

HeaderReader const headerReaders[] = {
    {AV_CODEC_ID_PNG, &pngSize},
    {AV_CODEC_ID_BMP, &bmpSize},
    {AV_CODEC_ID_MJPEG, &jpegSize},
};

bool isWithinLimits(PictureSize const& size)
{
    return size.width <= kMaxPictureSide && size.height <= kMaxPictureSide
           && size.width * size.height <= kMaxPicturePixels;
}

std::string limitText()
{
    return std::to_string(kMaxPictureSide) + " pixels a side and " + std::to_string(kMaxPicturePixels)
           + " pixels in all";
}

void refuseBeyondLimits(InputFile const& file, PictureSize const& size)
{
    if (!isWithinLimits(size))
        file.fail("the picture is " + std::to_string(size.width) + " x " + std::to_string(size.height)
                      + " pixels, more than the limit of " + limitText(),
                  0);
}

struct FreePacket
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// The orientations in the order of the EXIF values 1 to 8.
Orientation const exifOrientations[] = {
    Orientation::Upright,          Orientation::MirroredLeftRight, Orientation::HalfTurn,
    Orientation::MirroredTopBottom, Orientation::Transposed,       Orientation::Clockwise,
    Orientation::AntiTransposed,   Orientation::Counterclockwise,
};

std::uint16_t constexpr kOrientationTag = 0x0112;
std::uint16_t constexpr kShortType = 3;

// The 16- and 32-bit numbers of a TIFF structure, in the byte order its header names.
struct TiffBytes
{
    std::uint8_t const* data;
    std::size_t size;
    bool littleEndian;

    bool has(std::size_t offset, std::size_t length) const { return offset <= size && length <= size - offset; }
    std::uint32_t at16(std::size_t offset) const
    {
        return static_cast<std::uint32_t>(littleEndian ? littleEndian16(data + offset) : bigEndian16(data + offset));
    }
    std::uint32_t at32(std::size_t offset) const
    {
        return littleEndian ? static_cast<std::uint32_t>(littleEndianSigned32(data + offset))
                            : static_cast<std::uint32_t>(bigEndian32(data + offset));
    }
};

// The orientation entry of the first directory of a TIFF structure (the main picture's; the
// next directory describes the thumbnail).
Orientation tiffOrientation(std::uint8_t const* data, std::size_t size)
{
    if (size < 8 || (std::memcmp(data, "II*\0", 4) != 0 && std::memcmp(data, "MM\0*", 4) != 0))
        return Orientation::Upright;
    TiffBytes const tiff{data, size, data[0] == 'I'};
    std::size_t const directory = tiff.at32(4);
    if (!tiff.has(directory, 2))
        return Orientation::Upright;
    std::size_t const entries = tiff.at16(directory);
    for (std::size_t i = 0; i < entries && tiff.has(directory + 2 + 12 * i, 12); ++i) {
        std::size_t const entry = directory + 2 + 12 * i;
        if (tiff.at16(entry) != kOrientationTag)
            continue;
        std::uint32_t const value = tiff.at16(entry + 8);
        bool const valid = tiff.at16(entry + 2) == kShortType && tiff.at32(entry + 4) == 1 && value >= 1 && value <= 8;
        return valid ? exifOrientations[value - 1] : Orientation::Upright;
    }
    return Orientation::Upright;
}

} // namespace

bool IsPictureFormat(AVInputFormat const* format)
{
    std::size_t const length = std::strlen(format->name);
    std::size_t const suffix = std::strlen("_pipe");
    return std::strcmp(format->name, "image2pipe") == 0
           || (length > suffix && std::strcmp(format->name + length - suffix, "_pipe") == 0);
}

std::optional<PictureSize> ClaimedPictureSize(AVCodecID codec, std::uint8_t const* data, std::size_t size)
{
    auto const reader = std::find_if(std::begin(headerReaders), std::end(headerReaders),
                                     [codec](HeaderReader const& entry) { return entry.codec == codec; });
    if (reader == std::end(headerReaders) || !data)
        return std::nullopt;
    return reader->read(data, size);
}

// The EXIF segment counts only before the first frame header.
Orientation JpegOrientation(std::uint8_t const* data, std::size_t size)
{
    Orientation found = Orientation::Upright;
    walkJpegSegments(data, size, [&](std::uint8_t marker, std::size_t position) {
        if (marker != 0xe1)
            return false;
        std::size_t const length = static_cast<std::size_t>(bigEndian16(data + position + 2));
        std::size_t const body = position + 4;
        std::size_t const bodySize = std::min(length >= 2 ? length - 2 : 0, size - body);
        if (bodySize < 6 || std::memcmp(data + body, "Exif\0\0", 6) != 0)
            return false;
        found = tiffOrientation(data + body + 6, bodySize - 6);
        return true;
    });
    return found;
}

Orientation InspectPicture(InputFile const& file, AVStream const& stream)
{
    AVCodecParameters const& parameters = *stream.codecpar;
    std::unique_ptr<AVPacket, FreePacket> packet(av_packet_alloc());
    if (!packet)
        file.fail("out of memory", 0);
    int const result = av_read_frame(file.context(), packet.get());
    if (result < 0)
        file.fail("the picture cannot be read", result);
    // FFmpeg's decoders give no size for a picture beyond their own limits: its header tells it.
    if (std::optional<PictureSize> const claimed =
            ClaimedPictureSize(parameters.codec_id, packet->data, static_cast<std::size_t>(packet->size)))
        refuseBeyondLimits(file, *claimed);
    if (parameters.width <= 0 || parameters.height <= 0)
        file.fail("the size of the picture cannot be read; pictures of up to " + limitText() + " are opened", 0);
    refuseBeyondLimits(file, PictureSize{parameters.width, parameters.height});
    if (parameters.codec_id != AV_CODEC_ID_MJPEG)
        return Orientation::Upright;
    return JpegOrientation(packet->data, static_cast<std::size_t>(packet->size));
}

} // namespace ClientAPI
} // namespace Zanvel
