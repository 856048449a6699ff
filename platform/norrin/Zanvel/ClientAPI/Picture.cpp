#include "Zanvel/ClientAPI/Picture.h"

#include "Zanvel/ClientAPI/InputFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace Zanvel {
namespace ClientAPI {

namespace {

// Decoders that find the orientation in the picture and tell it with the decoded frame.
AVCodecID const orientedCodecs[] = {AV_CODEC_ID_MJPEG};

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

Orientation InspectPicture(InputFile const& file, AVStream const& stream)
{
    AVCodecParameters const& parameters = *stream.codecpar;
    std::unique_ptr<AVPacket, FreePacket> packet(av_packet_alloc());
    if (!packet)
        file.fail("out of memory", 0);
    int const result = av_read_frame(file.context(), packet.get());
    if (result < 0)
        file.fail("the picture cannot be read", result);
    bool const oriented = std::find(std::begin(orientedCodecs), std::end(orientedCodecs), parameters.codec_id)
                          != std::end(orientedCodecs);
    return oriented ? decodedOrientation(stream, *packet) : Orientation::Upright;
}

} // namespace ClientAPI
} // namespace Zanvel
