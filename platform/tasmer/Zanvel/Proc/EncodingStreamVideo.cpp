#include "Zanvel/Proc/EncodingStreamVideo.h"

#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Proc/PixFmtFF.h"
#include "Zanvel/Proc/ProcessingError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}


namespace Zanvel {
namespace Proc {

using namespace TranscodingErrors;

namespace {

AVPixelFormat encoderPixelFormat(AVCodec const& codec)
{
    if (!codec.pix_fmts)
        return AV_PIX_FMT_YUV420P;
    for (AVPixelFormat const* format = codec.pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
    {
        if (*format == AV_PIX_FMT_YUV420P)
            return *format;
    }
    return codec.pix_fmts[0];
}

AVRational frameRateOf(Conf::IFormatCodecVideo const& format)
{
    Core::Property const& properties = format.GetProperties();
    if (!Conf::ChildExists(properties, Conf::IFormatCodecVideo::TAG_FPS))
        return {25, 1};
    Conf::Ratio const rate = Conf::GetRatio(Conf::GetChild(properties, Conf::IFormatCodecVideo::TAG_FPS));
    if (rate.num <= 0 || rate.den <= 0 || rate.num > 1000000 || rate.den > 1000000)
        return {25, 1};
    return {static_cast<int>(rate.num), static_cast<int>(rate.den)};
}

} // namespace

boost::intrusive_ptr<IStreamEncoded> EncodingStreamVideo::Create(boost::intrusive_ptr<IStreamVideo> const& source,
                                                                 Core::Property const& settings,
                                                                 std::string const& encoderName)
{
    if (!source)
        ThrowTranscodingError(NO_SUITABLE_STREAMS, {}, 0, "No video stream to encode");
    return new EncodingStreamVideo(source, settings, encoderName);
}

EncodingStreamVideo::EncodingStreamVideo(boost::intrusive_ptr<IStreamVideo> source, Core::Property const& settings,
                                         std::string const& encoderName)
    : EncodingStreamBase(settings, encoderName)
    , source_(std::move(source))
{
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> const format = source_->GetFormatCodec();
    if (!format)
        ThrowTranscodingError(NO_SUITABLE_STREAMS, GetCodecId(), 0, "The video stream has no format");
    Conf::FrameInfo const frame = format->GetFrameInfo();
    if (frame.width == 0 || frame.height == 0 || frame.width > 16384 || frame.height > 16384)
        ThrowTranscodingError(ENCODER_REFUSED, GetCodecId(), 0, "The video frame size cannot be encoded");
    AVRational const rate = frameRateOf(*format);
    AVCodecContext& encoder = context();
    encoder.width = static_cast<int>(frame.width);
    encoder.height = static_cast<int>(frame.height);
    encoder.sample_aspect_ratio = {static_cast<int>(frame.aspectX), static_cast<int>(frame.aspectY)};
    encoder.framerate = rate;
    encoder.time_base = av_inv_q(rate);
    encoder.pix_fmt = encoderPixelFormat(codec());
    open();
    frame_ = av_frame_alloc();
    if (!frame_)
        ThrowTranscodingError(OUT_OF_MEMORY, GetCodecId(), AVERROR(ENOMEM), "No frame to encode");
}

EncodingStreamVideo::~EncodingStreamVideo()
{
    av_frame_free(&frame_);
    sws_freeContext(scaler_);
}

void EncodingStreamVideo::Terminate()
{
    EncodingStreamBase::Terminate();
    source_->Terminate();
}

AVFrame* EncodingStreamVideo::nextFrame()
{
    boost::intrusive_ptr<IDataVideo> const picture = source_->Read();
    if (!picture)
        return nullptr;
    AVCodecContext& encoder = context();
    Conf::FrameInfo const size = picture->GetFrameInfo();
    AVPixelFormat const from = ToAVPixelFormat(picture->GetPixFmt());
    scaler_ = sws_getCachedContext(scaler_, static_cast<int>(size.width), static_cast<int>(size.height), from,
                                   encoder.width, encoder.height, encoder.pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler_)
        ThrowTranscodingError(ENCODER_FAILED, GetCodecId(), 0, "The frames cannot be converted for the encoder");
    av_frame_unref(frame_);
    frame_->format = encoder.pix_fmt;
    frame_->width = encoder.width;
    frame_->height = encoder.height;
    if (int const result = av_frame_get_buffer(frame_, 0); result < 0)
        ThrowTranscodingError(OUT_OF_MEMORY, GetCodecId(), result, "No frame to encode");
    VideoPlanes const planes = picture->GetPlanes();
    sws_scale(scaler_, planes.data.data(), planes.lineSize.data(), 0, static_cast<int>(size.height), frame_->data,
              frame_->linesize);
    // The source runs at the encoder's constant rate: frames are numbered on from the first.
    lastPts_ = lastPts_ < 0 ? av_rescale_q(picture->GetTime(), {1, 1000000}, encoder.time_base) : lastPts_ + 1;
    frame_->pts = lastPts_;
    setEncodedTime(picture->GetTime() + picture->GetDuration());
    return frame_;
}

} // namespace Proc
} // namespace Zanvel
