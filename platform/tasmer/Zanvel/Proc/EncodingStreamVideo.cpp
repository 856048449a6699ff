/*
 * Encodes video with two threads. The render thread reads pictures, converts and numbers them and
 * puts them in ahead_, while the encoding thread takes them out in nextFrame(). Both wait on
 * renderChanged_ under renderMutex_, one for a frame and the other for room, and the end of the
 * source, a failure and a stop request travel as flags beside the queue. The constructor must
 * finish the format and open the encoder before the thread starts, because the thread reads the
 * context and colour_.
 */
#include "Zanvel/Proc/EncodingStreamVideo.h"

#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/PixFmtFF.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/ProcessingError.h"
#include "Zanvel/Proc/SamePixels.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace Zanvel {
namespace Proc {

using namespace TranscodingErrors;

namespace {

// YUV420P wins wherever it stands in the encoder's list, and is assumed when there is no list;
// otherwise the first listed format is taken.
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
    // The upper bound also makes the casts to int below fit. A rate of 30000/1001 passes
    // unchanged, while 0/1 falls back to 25/1.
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
    // One tick is one frame: a rate of 30000/1001 gives a time base of 1001/30000. renderNext()
    // relies on this when it numbers frames by adding 1.
    encoder.time_base = av_inv_q(rate);
    encoder.pix_fmt = encoderPixelFormat(codec());
    // The same colour_ is later given to the frames in takePixels(), so the pixels and the
    // stream's tags agree.
    colour_ = FrameColour::ForExport(encoder.height).In(encoder.pix_fmt, encoder.height);
    encoder.color_range = colour_.range;
    encoder.colorspace = colour_.matrix;
    encoder.color_primaries = colour_.primaries;
    encoder.color_trc = colour_.transfer;
    open();
}

EncodingStreamVideo::~EncodingStreamVideo()
{
    // The render thread uses the queue and lastConverted_, so it must be joined before any of the
    // frames are freed.
    stopRendering();
    for (Rendered& rendered : ahead_)
        av_frame_free(&rendered.frame);
    av_frame_free(&current_);
    av_frame_free(&lastConverted_);
}

void EncodingStreamVideo::Terminate()
{
    EncodingStreamBase::Terminate();
    source_->Terminate();
    std::lock_guard<std::mutex> lock(renderMutex_);
    // Set under the lock so that a thread about to wait cannot miss it. Both waits wake, but
    // joining is left to the destructor.
    stopping_ = true;
    renderChanged_.notify_all();
}

void EncodingStreamVideo::stopRendering()
{
    {
        std::lock_guard<std::mutex> lock(renderMutex_);
        stopping_ = true;
        renderChanged_.notify_all();
    }
    if (renderThread_.joinable())
        renderThread_.join();
}

AVFrame* EncodingStreamVideo::nextFrame()
{
    // The thread stays joinable after its function returns, so it is started only once.
    if (!renderThread_.joinable() && !sourceEnded_)
        renderThread_ = std::thread([this] { renderAhead(); });
    std::unique_lock<std::mutex> lock(renderMutex_);
    renderChanged_.wait(lock, [this] { return !ahead_.empty() || sourceEnded_ || failure_ || stopping_; });
    // A failure comes before the queue: frames still waiting in ahead_ are not delivered once it
    // is set. The end of the source, by contrast, counts only when the queue is empty.
    if (failure_)
        boost::rethrow_exception(failure_);
    // The previous frame can go now, since the encoder took its own reference to the data when it
    // was sent.
    av_frame_free(&current_);
    if (ahead_.empty())
        return nullptr;
    Rendered const rendered = ahead_.front();
    ahead_.pop_front();
    bytesAhead_ -= rendered.ownBytes;
    renderChanged_.notify_all();
    current_ = rendered.frame;
    setEncodedTime(rendered.end);
    return current_;
}

void EncodingStreamVideo::renderAhead()
{
    try
    {
        while (true)
        {
            {
                std::unique_lock<std::mutex> lock(renderMutex_);
                renderChanged_.wait(lock, [this] {
                    // The limits are tested before a frame is rendered, so its size may carry the
                    // total past kBytesAhead. With unpadded 1920x1080 4:2:0 frames of 3110400
                    // bytes, 43 make 133747200, still below 134217728, so a 44th is let in and
                    // then the thread waits.
                    return (ahead_.size() < kFramesAhead && bytesAhead_ < kBytesAhead) || stopping_;
                });
                if (stopping_)
                    return;
            }
            long long end = 0;
            std::size_t ownBytes = 0;
            // Rendered without the lock, so the encoder can keep taking frames meanwhile.
            AVFrame* const frame = renderNext(end, ownBytes);
            std::lock_guard<std::mutex> lock(renderMutex_);
            if (!frame)
            {
                sourceEnded_ = true;
                renderChanged_.notify_all();
                return;
            }
            ahead_.push_back({frame, end, ownBytes});
            bytesAhead_ += ownBytes;
            renderChanged_.notify_all();
        }
    }
    catch (...)
    {
        // An exception leaving a thread function would end the program, so it is kept for
        // nextFrame() to rethrow on the encoding thread.
        std::lock_guard<std::mutex> lock(renderMutex_);
        failure_ = boost::current_exception();
        renderChanged_.notify_all();
    }
}

AVFrame* EncodingStreamVideo::renderNext(long long& end, std::size_t& ownBytes)
{
    boost::intrusive_ptr<IDataVideo> const picture = source_->Read();
    if (!picture)
        return nullptr;
    AVFrame* const frame = convert(picture, ownBytes);
    // The source runs at the encoder's constant rate: frames are numbered on from the first.
    lastPts_ = lastPts_ < 0 ? av_rescale_q(picture->GetTime(), {1, 1000000}, context().time_base) : lastPts_ + 1;
    frame->pts = lastPts_;
    end = picture->GetTime() + picture->GetDuration();
    return frame;
}

AVFrame* EncodingStreamVideo::convert(boost::intrusive_ptr<IDataVideo> const& picture, std::size_t& ownBytes)
{
    ownBytes = 0;
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        ThrowTranscodingError(OUT_OF_MEMORY, GetCodecId(), AVERROR(ENOMEM), "No frame to encode");
    // lastPicture_ is set only together with lastConverted_, so a match means there is a frame to
    // share. The new frame refers to the same pixels but carries its own pts.
    if (lastPicture_ && SamePixels(*lastPicture_, *picture))
    {
        if (int const result = av_frame_ref(frame, lastConverted_); result < 0)
        {
            av_frame_free(&frame);
            ThrowTranscodingError(OUT_OF_MEMORY, GetCodecId(), result, "No frame to encode");
        }
        return frame;
    }
    if (int const result = takePixels(*frame); result < 0)
    {
        av_frame_free(&frame);
        ThrowTranscodingError(OUT_OF_MEMORY, GetCodecId(), result, "No frame to encode");
    }
    AVFrame const& source = DataVideoFF::From(picture.get()).GetAVFrame();
    try
    {
        scaler_.Scale(source, PixelRect{0, 0, source.width, source.height}, *frame,
                      PixelRect{0, 0, frame->width, frame->height}, SWS_BICUBIC);
    }
    catch (FilterException const&)
    {
        av_frame_free(&frame);
        ThrowTranscodingError(ENCODER_FAILED, GetCodecId(), 0, "The frames cannot be converted for the encoder");
    }
    // Counts the allocated buffers, padding included, since that is the memory the queue holds.
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->buf[plane]; ++plane)
        ownBytes += frame->buf[plane]->size;
    av_frame_free(&lastConverted_);
    lastConverted_ = av_frame_clone(frame);
    // If the clone failed, forgetting the picture makes the next one convert afresh instead of
    // sharing a null frame.
    lastPicture_ = lastConverted_ ? picture : nullptr;
    return frame;
}

int EncodingStreamVideo::takePixels(AVFrame& frame)
{
    AVCodecContext const& encoder = context();
    try
    {
        boost::intrusive_ptr<DataVideoFF> const pixels =
            frames_.Get(encoder.pix_fmt, encoder.width, encoder.height, {1, 1}, colour_);
        // The added reference keeps the pixel memory alive after `pixels` goes out of scope; it is
        // let go when the last frame sharing it is freed.
        return av_frame_ref(&frame, &pixels->GetAVFrame());
    }
    catch (ProcException const&)
    {
        return AVERROR(ENOMEM);
    }
}

} // namespace Proc
} // namespace Zanvel
