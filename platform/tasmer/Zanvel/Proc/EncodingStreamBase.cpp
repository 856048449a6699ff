/*
 * Wraps a libavcodec encoder: settings go in at construction, frames come from a subclass, packets
 * come out. The constructor finds the encoder and fills in the bit rate and header flag, then the
 * subclass sets its format and calls open(), and only then can ReadPacket run. ReadPacket works by
 * pulling, calling nextFrame() only when the encoder has no packet left to give.
 */
#include "Zanvel/Proc/EncodingStreamBase.h"

#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Proc/ProcessingError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
}

namespace Zanvel {
namespace Proc {

using namespace TranscodingErrors;

namespace {

// A value that is missing or not a string reads as empty, so a wrongly typed setting behaves like
// an absent one.
std::string encoderSettingString(Core::Property const& tree, std::string const& key)
{
    if (!Conf::ChildExists(tree, key) || !Conf::GetChild(tree, key).IsString())
        return {};
    return Conf::GetChild(tree, key).GetString();
}

// The caller owns the returned dictionary and must free it. It stays null when there are no
// options, which avcodec_open2 accepts. An option that is neither a string nor an integer is
// passed with an empty value.
AVDictionary* encoderOptionsOfSettings(Core::Property const& settings)
{
    AVDictionary* options = nullptr;
    if (!Conf::ChildExists(settings, Conf::IFormatCodec::TAG_ENCODER_OPTIONS))
        return options;
    Core::Property const& list = Conf::GetChild(settings, Conf::IFormatCodec::TAG_ENCODER_OPTIONS);
    for (std::size_t index = 0; index < list.Count(); ++index)
    {
        Core::Property const& option = list[index];
        std::string const value = option.IsString() ? option.GetString()
                                  : option.IsInt() ? std::to_string(option.GetInt())
                                                   : std::string();
        av_dict_set(&options, option.GetName().c_str(), value.c_str(), 0);
    }
    return options;
}

} // namespace

bool EncodingStreamBase::EncoderExists(std::string const& encoderName)
{
    return avcodec_find_encoder_by_name(encoderName.c_str()) != nullptr;
}

// The codec id is read from settings_, not from the parameter, which has been moved from by then;
// this relies on settings_ being declared before codecId_.
EncodingStreamBase::EncodingStreamBase(Core::Property settings, std::string const& encoderName)
    : settings_(std::move(settings))
    , codecId_(encoderSettingString(settings_, Conf::IFormatCodec::TAG_CODEC_ID))
{
    codec_ = avcodec_find_encoder_by_name(encoderName.c_str());
    if (!codec_)
        ThrowTranscodingError(ENCODER_NOT_FOUND, codecId_, 0, "No encoder \"" + encoderName + "\"");
    context_ = avcodec_alloc_context3(codec_);
    if (!context_)
        ThrowTranscodingError(OUT_OF_MEMORY, codecId_, AVERROR(ENOMEM), "No encoder context");
    // A constant bit rate is the encoder's target; otherwise the encoder's own options decide.
    bool const cbr = encoderSettingString(settings_, Conf::IFormatCodec::TAG_BITRATE_MODE) == Conf::IFormatCodec::TAG_BITRATE_MODE_CBR;
    if (cbr && Conf::ChildExists(settings_, Conf::IFormatCodec::TAG_BITRATE))
        context_->bit_rate = Conf::GetChild(settings_, Conf::IFormatCodec::TAG_BITRATE).GetInt();
    if (Conf::ChildExists(settings_, Conf::IFormatCodec::TAG_GLOBAL_HEADER)
        && Conf::GetChild(settings_, Conf::IFormatCodec::TAG_GLOBAL_HEADER).GetBool())
        context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

EncodingStreamBase::~EncodingStreamBase()
{
    avcodec_free_context(&context_);
}

void EncodingStreamBase::open()
{
    AVDictionary* options = encoderOptionsOfSettings(settings_);
    int const result = avcodec_open2(context_, codec_, &options);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed before the
    // result is checked and the throw cannot leak it.
    av_dict_free(&options);
    if (result < 0)
        ThrowTranscodingError(result == AVERROR(ENOMEM) ? OUT_OF_MEMORY : ENCODER_REFUSED, codecId_, result,
                              std::string("The encoder \"") + codec_->name + "\" refused its settings");
}

bool EncodingStreamBase::ReadPacket(AVPacket& packet)
{
    while (true)
    {
        // Draining comes before feeding: once the encoder answers EAGAIN here it is ready for
        // input, so the send below is not refused for a full output.
        int const received = avcodec_receive_packet(context_, &packet);
        if (received == 0)
            return true;
        if (received == AVERROR_EOF)
            return false;
        if (received != AVERROR(EAGAIN))
            ThrowTranscodingError(ENCODER_FAILED, codecId_, received, "Encoding failed");
        // Termination is checked only when new input is needed, so packets already finished still
        // go out. The caller gets the same false as at the end.
        if (IsTerminated())
            return false;
        // The first null frame starts the encoder's flush. From then on flushed_ keeps nextFrame()
        // from being called again, and the loop drains packets until AVERROR_EOF.
        AVFrame* const frame = flushed_ ? nullptr : nextFrame();
        flushed_ = frame == nullptr;
        int const sent = avcodec_send_frame(context_, frame);
        if (sent < 0 && sent != AVERROR_EOF)
            ThrowTranscodingError(ENCODER_FAILED, codecId_, sent, "Encoding failed");
    }
}

boost::intrusive_ptr<IData> EncodingStreamBase::ReadStream()
{
    ZANVEL_THROW(FilterException, "An encoded stream is read by packets");
}

void EncodingStreamBase::RequestSeek(long long, boost::intrusive_ptr<IStream>)
{
    ZANVEL_THROW(FilterException, "An encoded stream does not seek");
}

} // namespace Proc
} // namespace Zanvel
