/*
 * Turns blocks of decoded sound into frames of the rate, sample format and size that an FFmpeg
 * encoder takes. The constructor opens the encoder, then builds a resampler and a sample queue to
 * match it. nextFrame pulls blocks through queueNextBlock and convertIntoQueue until the queue
 * holds a frame. When the source ends, the resampler is drained, the remainder goes out as the
 * last frame, and null follows.
 */
#include "Zanvel/Proc/EncodingStreamAudio.h"

#include "Zanvel/Conf/FFmpegFormats.h"
#include "Zanvel/Proc/ProcessingError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Zanvel {
namespace Proc {

using namespace TranscodingErrors;

namespace {

// The frame length used when the encoder sets none of its own.
int constexpr kVariableFrameSamples = 1024;

int encoderSampleRate(AVCodec const& codec, int wanted)
{
    if (!codec.supported_samplerates)
        return wanted;
    int nearest = codec.supported_samplerates[0];
    for (int const* rate = codec.supported_samplerates; *rate != 0; ++rate)
    {
        if (*rate == wanted)
            return wanted;
        // The list ends with 0. With 44100 wanted and 48000, 32000 and 16000 offered, 48000 wins
        // at a distance of 3900. On a tie the earlier entry stays.
        if (std::abs(*rate - wanted) < std::abs(nearest - wanted))
            nearest = *rate;
    }
    return nearest;
}

AVSampleFormat encoderSampleFormat(AVCodec const& codec)
{
    // Takes the first format the encoder lists, or 16-bit interleaved samples if it lists none;
    // the resampler bridges the difference from the source.
    return codec.sample_fmts ? codec.sample_fmts[0] : AV_SAMPLE_FMT_S16;
}

} // namespace

boost::intrusive_ptr<IStreamEncoded> EncodingStreamAudio::Create(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                 Core::Property const& settings,
                                                                 std::string const& encoderName)
{
    if (!source)
        ThrowTranscodingError(NO_SUITABLE_STREAMS, {}, 0, "No audio stream to encode");
    return new EncodingStreamAudio(source, settings, encoderName);
}

EncodingStreamAudio::EncodingStreamAudio(boost::intrusive_ptr<IStreamAudio> source, Core::Property const& settings,
                                         std::string const& encoderName)
    : EncodingStreamBase(settings, encoderName)
    , source_(std::move(source))
{
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> const format = source_->GetFormatCodec();
    if (!format)
        ThrowTranscodingError(NO_SUITABLE_STREAMS, GetCodecId(), 0, "The audio stream has no format");
    sourceInfo_ = format->GetSampleInfo();
    // The layout also fixes the channel count that queueNextBlock expects of each block.
    if (sourceInfo_.channelLayout == Conf::CH_LAYOUT_UNKNOWN)
        sourceInfo_.channelLayout = Conf::CH_LAYOUT_STEREO;
    if (sourceInfo_.sampleRate <= 0 || sourceInfo_.sampleRate > 384000)
        ThrowTranscodingError(ENCODER_REFUSED, GetCodecId(), 0, "The audio sample rate cannot be encoded");
    AVCodecContext& encoder = context();
    // Rate, format, layout and time base must be in place before open(); frame_size is read after
    // it, because the encoder fills it in while opening.
    encoder.sample_rate = encoderSampleRate(codec(), sourceInfo_.sampleRate);
    encoder.sample_fmt = encoderSampleFormat(codec());
    encoder.ch_layout = Conf::ToFFmpegChannelLayout(sourceInfo_.channelLayout);
    encoder.time_base = {1, encoder.sample_rate};
    open();
    bool const variable = (codec().capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 || encoder.frame_size <= 0;
    frameSize_ = variable ? kVariableFrameSamples : encoder.frame_size;

    // Both ends of the resampler get the same layout, so it changes rate and sample format but
    // does not mix channels.
    AVChannelLayout layout = encoder.ch_layout;
    int const made = swr_alloc_set_opts2(&resampler_, &layout, encoder.sample_fmt, encoder.sample_rate, &layout,
                                         Conf::ToFFmpegSampleFormat(sourceInfo_.sampleFormat), sourceInfo_.sampleRate,
                                         0, nullptr);
    if (made < 0 || swr_init(resampler_) < 0)
        ThrowTranscodingError(ENCODER_REFUSED, GetCodecId(), made, "The sound cannot be converted for the encoder");
    // The size is only a starting capacity, as the queue grows when more is written.
    queue_ = av_audio_fifo_alloc(encoder.sample_fmt, layout.nb_channels, frameSize_);
    frame_ = av_frame_alloc();
    if (!queue_ || !frame_)
        ThrowTranscodingError(OUT_OF_MEMORY, GetCodecId(), AVERROR(ENOMEM), "No audio frame to encode");
}

EncodingStreamAudio::~EncodingStreamAudio()
{
    av_frame_free(&frame_);
    av_audio_fifo_free(queue_);
    swr_free(&resampler_);
}

void EncodingStreamAudio::Terminate()
{
    EncodingStreamBase::Terminate();
    source_->Terminate();
}

void EncodingStreamAudio::convertIntoQueue(std::uint8_t const* const* input, int sampleCount)
{
    AVCodecContext& encoder = context();
    // An upper limit that includes samples the resampler still holds, so a call without input at
    // the end of the stream also gets room for the tail.
    int const room = swr_get_out_samples(resampler_, sampleCount);
    if (room <= 0)
        return;
    std::uint8_t** converted = nullptr;
    if (av_samples_alloc_array_and_samples(&converted, nullptr, encoder.ch_layout.nb_channels, room, encoder.sample_fmt, 0) < 0)
        ThrowTranscodingError(OUT_OF_MEMORY, GetCodecId(), AVERROR(ENOMEM), "No room for converted sound");
    int const count = swr_convert(resampler_, converted, room, const_cast<std::uint8_t const**>(input), sampleCount);
    if (count > 0)
        av_audio_fifo_write(queue_, reinterpret_cast<void**>(converted), count);
    // The first pointer owns the memory of all channels and the array is separate, so both are
    // freed, and before the throw below so that a failure leaks neither.
    av_freep(&converted[0]);
    av_freep(&converted);
    if (count < 0)
        ThrowTranscodingError(ENCODER_FAILED, GetCodecId(), count, "The sound cannot be converted");
}

bool EncodingStreamAudio::queueNextBlock()
{
    boost::intrusive_ptr<IDataAudio> const block = source_->Read();
    if (!block)
        return false;
    // A negative value means no start time is set yet. Block times are in microseconds: 500000 at
    // 48000 Hz becomes 24000.
    if (nextPts_ < 0)
        nextPts_ = av_rescale_q(block->GetTime(), {1, 1000000}, context().time_base);
    std::uint8_t const* planes[1] = {block->GetBuffer()->GetData()};
    if (block->GetChannelCount() == context().ch_layout.nb_channels && block->GetSampleCount() > 0)
        convertIntoQueue(planes, block->GetSampleCount());
    setEncodedTime(block->GetTime() + block->GetDuration());
    return true;
}

AVFrame* EncodingStreamAudio::nextFrame()
{
    // One frame may need several blocks: with a frame size of 1024 and blocks that convert to 480
    // samples, three are read and 416 samples remain for the next frame.
    while (!sourceEnded_ && av_audio_fifo_size(queue_) < frameSize_)
    {
        if (!queueNextBlock())
        {
            // Set so that the source is not read again after its end; the call without input then
            // drains the resampler.
            sourceEnded_ = true;
            convertIntoQueue(nullptr, 0);
        }
    }
    int const available = av_audio_fifo_size(queue_);
    if (available == 0)
        return nullptr;
    AVCodecContext& encoder = context();
    bool const shortLastFrame = (codec().capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0
                                || (codec().capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0
                                || encoder.frame_size <= 0;
    // With 300 samples left and a frame size of 1024, an encoder that takes short frames gets 300;
    // others get 1024, of which 724 are silence.
    int const samples = available >= frameSize_ || !shortLastFrame ? frameSize_ : available;
    // The same frame object is used for each call, so its earlier buffers are released before new
    // ones are attached, and the returned pointer is good until the next call.
    av_frame_unref(frame_);
    frame_->format = encoder.sample_fmt;
    frame_->sample_rate = encoder.sample_rate;
    frame_->nb_samples = samples;
    av_channel_layout_copy(&frame_->ch_layout, &encoder.ch_layout);
    if (int const result = av_frame_get_buffer(frame_, 0); result < 0)
        ThrowTranscodingError(OUT_OF_MEMORY, GetCodecId(), result, "No audio frame to encode");
    // Silence goes in first because the read below may fill only the start of the frame.
    av_samples_set_silence(frame_->data, 0, samples, encoder.ch_layout.nb_channels, encoder.sample_fmt);
    av_audio_fifo_read(queue_, reinterpret_cast<void**>(frame_->data), std::min(samples, available));
    frame_->pts = nextPts_ < 0 ? 0 : nextPts_;
    // One unit of the time base is one sample, so a frame of 1024 at 24000 puts the next at 25024.
    nextPts_ = frame_->pts + samples;
    return frame_;
}

} // namespace Proc
} // namespace Zanvel
