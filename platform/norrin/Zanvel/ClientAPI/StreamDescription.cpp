/*
 * Translates FFmpeg's view of an open file into the configuration library's format objects.
 * DescribeCodec picks the video or audio path by MediaTypeOf, and both share describeCommon.
 * FileDuration and StreamDuration each prefer their own value and fall back on the other level's.
 * DescribeFile, and describeVideo for single pictures, read from the demuxer and so change its
 * position; the rest only look at fields already filled in.
 */
#include "Zanvel/ClientAPI/StreamDescription.h"

#include "Zanvel/ClientAPI/InputFile.h"
#include "Zanvel/ClientAPI/Orientation.h"
#include "Zanvel/ClientAPI/Picture.h"
#include "Zanvel/Conf/FFmpegFormats.h"
#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Proc/IStreamRaw.h"

extern "C" {
#include <libavcodec/codec_desc.h>
#include <libavutil/encryption_info.h>
}

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace Zanvel {
namespace ClientAPI {

namespace {

// FFmpeg writes an unknown ratio as 0/1 or 0/0, so both terms must be above zero before the ratio
// is used or divided by.
bool isValid(AVRational ratio)
{
    return ratio.num > 0 && ratio.den > 0;
}

// Bounds the reading done per file. Encryption that begins at the seventeenth packet is not
// noticed, and the file is then described with an empty scheme.
int constexpr packetsCheckedForEncryption = 16;

// Takes the highest byte first, whatever the machine's byte order: 0x63656e63 gives "cenc".
std::string fourCharacterText(std::uint32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((code >> shift) & 0xff);
    return text;
}

// The protection scheme of the first encrypted packet among the first few, empty when they are
// all plain. Reading moves the demuxer on; the caller reads no packets afterwards.
std::string encryptionOf(AVFormatContext* context)
{
    AVPacket* packet = av_packet_alloc();
    std::string scheme;
    for (int i = 0; packet && scheme.empty() && i < packetsCheckedForEncryption; ++i) {
        if (av_read_frame(context, packet) < 0)
            break;
        std::size_t size = 0;
        if (std::uint8_t const* data = av_packet_get_side_data(packet, AV_PKT_DATA_ENCRYPTION_INFO, &size)) {
            AVEncryptionInfo* info = av_encryption_info_get_side_data(data, size);
            // Encryption data that cannot be parsed, or that names no scheme, still shows that the
            // packet is encrypted. The text must not be empty then, as empty means plain and would
            // keep the loop going.
            scheme = info && info->scheme ? fourCharacterText(info->scheme) : "unknown";
            av_encryption_info_free(info);
        }
        // The packet is reused, so its buffers are released before the next read. This has to
        // follow the parsing, because `data` points into the packet's side data.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return scheme;
}

// The average rate, else the rate FFmpeg guessed from the timestamps, else 25 frames per second.
AVRational frameRateOf(AVStream const* stream)
{
    if (isValid(stream->avg_frame_rate))
        return stream->avg_frame_rate;
    if (isValid(stream->r_frame_rate))
        return stream->r_frame_rate;
    return AVRational{25, 1};
}

// Keeps a negative size from wrapping: -1 would otherwise become 4294967295. Zero stands for an
// unknown side.
std::uint32_t sizeTerm(int value)
{
    return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}

void describeCommon(Conf::IFormatCodec& codec, AVCodecParameters const* parameters)
{
    Core::Property& properties = codec.GetProperties();
    // A codec FFmpeg has no descriptor for gets neither identifier nor name, while the bit rate
    // below is set regardless.
    if (AVCodecDescriptor const* descriptor = avcodec_descriptor_get(parameters->codec_id)) {
        Conf::SetChild(properties, Conf::IFormatCodec::TAG_CODEC_ID).SetString(descriptor->name);
        Conf::SetChild(properties, Conf::IFormatCodec::TAG_NAME)
            .SetString(descriptor->long_name ? descriptor->long_name : descriptor->name);
    }
    Conf::SetChild(properties, Conf::IFormatCodec::TAG_BITRATE).SetInt(std::max<std::int64_t>(parameters->bit_rate, 0));
}

// The frames as they are shown: a stream turned a quarter has its sides and its pixels'
// proportions exchanged.
boost::intrusive_ptr<Conf::IFormatCodec> describeVideo(InputFile const& file, AVStream* stream)
{
    AVFormatContext* context = file.context();
    AVCodecParameters const* parameters = stream->codecpar;
    bool const picture = IsPictureFormat(context->iformat);
    // A single picture's orientation comes from its own data, which also checks its size; other
    // video takes it from the stream. It is settled first because the frame's sides depend on it
    // below.
    Orientation const orientation = picture ? InspectPicture(file, *stream) : OrientationOf(*stream);
    boost::intrusive_ptr<Conf::IFormatCodecVideo> codec = Conf::IFormatCodecVideo::Create();
    describeCommon(*codec, parameters);
    Conf::SetChild(codec->GetProperties(), Conf::IFormatCodecVideo::TAG_IMAGE_FLAG).SetBool(picture);
    AVRational const rate = frameRateOf(stream);
    codec->SetFrameRate(rate.num, rate.den);

    Conf::FrameInfo frame;
    frame.width = sizeTerm(parameters->width);
    frame.height = sizeTerm(parameters->height);
    // FFmpeg weighs the container's ratio against the codec's here. When neither is usable, the
    // frame keeps its default aspect values.
    AVRational pixelAspect = av_guess_sample_aspect_ratio(context, stream, nullptr);
    if (isValid(pixelAspect)) {
        // Divides out the common factor, so 32:30 becomes 16:15. Both terms already fit an int, so
        // with this limit the ratio is never rounded.
        av_reduce(&pixelAspect.num, &pixelAspect.den, pixelAspect.num, pixelAspect.den,
                  std::numeric_limits<int>::max());
        frame.aspectX = static_cast<std::uint32_t>(pixelAspect.num);
        frame.aspectY = static_cast<std::uint32_t>(pixelAspect.den);
    }
    // Both pairs must be exchanged together: 1920x1080 with 4:3 pixels is shown as 1080x1920 with
    // 3:4 pixels. Swapping the sides alone would distort the shown proportions.
    if (SwapsSides(orientation)) {
        std::swap(frame.width, frame.height);
        std::swap(frame.aspectX, frame.aspectY);
    }
    codec->SetFrameInfo(frame);
    return codec;
}

boost::intrusive_ptr<Conf::IFormatCodec> describeAudio(AVStream const* stream)
{
    AVCodecParameters const* parameters = stream->codecpar;
    boost::intrusive_ptr<Conf::IFormatCodecAudio> codec = Conf::IFormatCodecAudio::Create();
    describeCommon(*codec, parameters);
    Core::Property& properties = codec->GetProperties();
    Conf::SetChild(properties, Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).SetInt(std::max(parameters->sample_rate, 0));
    Conf::SetChild(properties, Conf::IFormatCodecAudio::TAG_FRAME_SIZE).SetInt(std::max(parameters->frame_size, 0));
    codec->SetChannelLayout(Conf::ChannelLayoutFromFFmpeg(parameters->ch_layout));
    codec->SetSampleFormat(Conf::SampleFormatFromFFmpeg(static_cast<AVSampleFormat>(parameters->format)));
    return codec;
}

} // namespace

boost::intrusive_ptr<Conf::IFormatFile> DescribeFile(InputFile& file)
{
    boost::intrusive_ptr<Conf::IFormatFile> description = Conf::IFormatFile::Create();
    Core::Property& properties = description->GetProperties();
    Conf::SetChild(properties, Conf::IFormatFile::TAG_CONTAINER).SetString(file.context()->iformat->name);
    Conf::SetChild(properties, Conf::IFormatFile::TAG_FORMAT_FILE_SIZE).SetInt(file.fileSize());
    // The container name and size come from fields already known; only this step reads packets, so
    // the demuxer is no longer at the start afterwards.
    Conf::SetChild(properties, Conf::IFormatFile::TAG_ENCRYPTION).SetString(encryptionOf(file.context()));
    return description;
}

long long FileDuration(AVFormatContext const* context)
{
    // The container's duration is already in AV_TIME_BASE units, which are microseconds, so it
    // needs no conversion.
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        return context->duration;
    // StreamDuration cannot fall back on the container here, as that value was just found
    // unusable. The result is the longest of the streams' own durations, or 0 when none has one.
    long long longest = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        longest = std::max(longest, StreamDuration(context, context->streams[i]));
    return longest;
}

long long StreamDuration(AVFormatContext const* context, AVStream const* stream)
{
    // Stream durations count ticks of the stream's own time base: 450000 ticks of 1/90000 second
    // give 5000000 microseconds. av_rescale_q does this without overflowing in the intermediate
    // product.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && isValid(stream->time_base))
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, AV_TIME_BASE});
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        return context->duration;
    return 0;
}

int MediaTypeOf(AVStream const* stream)
{
    // Cover art is stored as a stream of video type, so this test must come before the switch;
    // otherwise a song with a cover would count as having video.
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return Proc::IStreamRaw::MEDIA_TYPE_OTHER;
    switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        return Proc::IStreamRaw::MEDIA_TYPE_VIDEO;
    case AVMEDIA_TYPE_AUDIO:
        return Proc::IStreamRaw::MEDIA_TYPE_AUDIO;
    default:
        return Proc::IStreamRaw::MEDIA_TYPE_OTHER;
    }
}

boost::intrusive_ptr<Conf::IFormatCodec> DescribeCodec(InputFile const& file, AVStream* stream)
{
    // Going through MediaTypeOf rather than the raw codec type gives attached pictures a null
    // description too.
    switch (MediaTypeOf(stream)) {
    case Proc::IStreamRaw::MEDIA_TYPE_VIDEO:
        return describeVideo(file, stream);
    case Proc::IStreamRaw::MEDIA_TYPE_AUDIO:
        return describeAudio(stream);
    default:
        return nullptr;
    }
}

} // namespace ClientAPI
} // namespace Zanvel
