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

// The segments after the start-of-image marker up to the first start of frame, which holds
// the height and then the width.
std::optional<PictureSize> jpegSize(std::uint8_t const* data, std::size_t size)
{
    if (size < 2 || data[0] != 0xff || data[1] != 0xd8)
        return std::nullopt;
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
        if (isStartOfFrame(marker)) {
            if (position + 9 > size)
                return std::nullopt;
            return PictureSize{bigEndian16(data + position + 7), bigEndian16(data + position + 5)};
        }
        if (marker == 0xda) // start of scan without a frame header
            return std::nullopt;
        position += 2 + static_cast<std::size_t>(bigEndian16(data + position + 2));
    }
    return std::nullopt;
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

// Decoders that find the orientation in the picture and tell it with the decoded frame.
AVCodecID const orientedCodecs[] = {AV_CODEC_ID_MJPEG};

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
struct FreeCodec
{
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FreeFrame
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Decodes the picture at the smallest scale its decoder offers, for what comes with its frame.
Orientation decodedOrientation(AVStream const& stream, AVPacket const& packet)
{
    AVCodec const* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    std::unique_ptr<AVCodecContext, FreeCodec> codec(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    std::unique_ptr<AVFrame, FreeFrame> frame(av_frame_alloc());
    if (!codec || !frame || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return Orientation::Upright;
    codec->lowres = decoder->max_lowres;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0 || avcodec_send_packet(codec.get(), &packet) < 0
        || avcodec_send_packet(codec.get(), nullptr) < 0 || avcodec_receive_frame(codec.get(), frame.get()) < 0)
        return Orientation::Upright;
    return OrientationOf(*frame);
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
    bool const oriented = std::find(std::begin(orientedCodecs), std::end(orientedCodecs), parameters.codec_id)
                          != std::end(orientedCodecs);
    return oriented ? decodedOrientation(stream, *packet) : Orientation::Upright;
}

} // namespace ClientAPI
} // namespace Zanvel
