/*
 * Keeps a block of interleaved audio in an FFmpeg frame, together with its time and duration in
 * microseconds. A block starts as silence, as an adopted frame or as a duplicate of another block.
 * first_ and count_ mark a window of samples in the frame: KeepSamples narrows it and GetBuffer
 * turns it into a byte range, neither copying samples. Planar formats are refused on creation
 * because GetBuffer covers the first plane only.
 */
#include "Zanvel/Proc/DataAudioFF.h"

#include "Zanvel/Conf/FFmpegFormats.h"
#include "Zanvel/Proc/BlobFF.h"
#include "Zanvel/Proc/ProcException.h"

#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

namespace Zanvel {
namespace Proc {
namespace {

long long samplesToMicroseconds(long long samples, int rate)
{
    // av_rescale rounds to the nearest value and avoids overflow in the product: 1024 samples at
    // 44100 Hz are 23219.95 and give 23220. The rate must be above 0, which both factories check.
    return av_rescale(samples, 1000000, rate);
}

} // namespace

boost::intrusive_ptr<DataAudioFF> DataAudioFF::CreateSilence(Conf::SampleInfo const& info, int sampleCount)
{
    AVSampleFormat const format = Conf::ToFFmpegSampleFormat(info.sampleFormat);
    if (format == AV_SAMPLE_FMT_NONE || av_sample_fmt_is_planar(format))
        ZANVEL_THROW(ProcException, "Cannot create a block of sample format " + std::to_string(info.sampleFormat));
    AVChannelLayout const layout = Conf::ToFFmpegChannelLayout(info.channelLayout);
    if (layout.nb_channels <= 0)
        ZANVEL_THROW(ProcException, "Cannot create a block of channel layout " + std::to_string(info.channelLayout));
    if (info.sampleRate <= 0)
        ZANVEL_THROW(ProcException, "Cannot create a block at " + std::to_string(info.sampleRate) + " Hz");
    if (sampleCount <= 0 || sampleCount > kMaxSamples)
        ZANVEL_THROW(ProcException, "Cannot create a block of " + std::to_string(sampleCount) + " samples");

    boost::intrusive_ptr<DataAudioFF> created(new DataAudioFF);
    AVFrame& frame = *created->frame_;
    // The format, sample count and channel layout must be set before av_frame_get_buffer, which
    // computes the buffer size from them.
    frame.format = format;
    frame.sample_rate = info.sampleRate;
    frame.nb_samples = sampleCount;
    if (av_channel_layout_copy(&frame.ch_layout, &layout) < 0 || av_frame_get_buffer(&frame, 0) < 0)
        ZANVEL_THROW(ProcException, "Cannot allocate the samples of a block");
    // The new buffer's contents are undefined, and silence is not zero in every format: for
    // unsigned 8-bit samples it is the midpoint, 128.
    av_samples_set_silence(frame.extended_data, 0, sampleCount, layout.nb_channels, format);
    created->count_ = sampleCount;
    created->duration_ = samplesToMicroseconds(sampleCount, info.sampleRate);
    return created;
}

boost::intrusive_ptr<DataAudioFF> DataAudioFF::Adopt(AVFrame& frame, long long time)
{
    AVSampleFormat const format = static_cast<AVSampleFormat>(frame.format);
    // The frame must be reference-counted, since GetBuffer later shares buf[0]. A frame of 0
    // samples is accepted.
    if (!frame.buf[0] || av_sample_fmt_is_planar(format) || frame.sample_rate <= 0 || frame.nb_samples < 0
        || frame.ch_layout.nb_channels <= 0)
        ZANVEL_THROW(ProcException, "Cannot adopt an audio frame that is not interleaved");
    boost::intrusive_ptr<DataAudioFF> adopted(new DataAudioFF);
    // Moves the buffers over without copying and leaves the caller's frame reset, which is why the
    // lines below read from the adopted frame. When a check above throws, the caller's frame is
    // untouched.
    av_frame_move_ref(adopted->frame_.get(), &frame);
    adopted->count_ = adopted->frame_->nb_samples;
    adopted->time_ = time;
    adopted->duration_ = samplesToMicroseconds(adopted->count_, adopted->frame_->sample_rate);
    return adopted;
}

DataAudioFF::DataAudioFF()
    : frame_(NewAVFrame())
{
}

boost::intrusive_ptr<DataAudioFF> DataAudioFF::Duplicate() const
{
    boost::intrusive_ptr<DataAudioFF> copy(new DataAudioFF);
    // Shares the samples but not the window or the times: narrowing the copy leaves this block as
    // it was, while a write to the samples shows in both.
    if (av_frame_ref(copy->frame_.get(), frame_.get()) < 0)
        ZANVEL_THROW(ProcException, "Cannot share an audio block");
    copy->first_ = first_;
    copy->count_ = count_;
    copy->time_ = time_;
    copy->duration_ = duration_;
    return copy;
}

long long DataAudioFF::GetTime() const
{
    return time_;
}

void DataAudioFF::SetTime(long long time)
{
    time_ = time;
}

long long DataAudioFF::GetDuration() const
{
    return duration_;
}

void DataAudioFF::SetDuration(long long duration)
{
    duration_ = duration;
}

Conf::SampleInfo DataAudioFF::GetSampleInfo() const
{
    return Conf::SampleInfo().Init(Conf::SampleFormatFromFFmpeg(static_cast<AVSampleFormat>(frame_->format)),
                                   frame_->sample_rate, Conf::ChannelLayoutFromFFmpeg(frame_->ch_layout));
}

int DataAudioFF::GetChannelCount() const
{
    return frame_->ch_layout.nb_channels;
}

int DataAudioFF::GetSampleCount() const
{
    return count_;
}

boost::intrusive_ptr<IBlob> DataAudioFF::GetBuffer() const
{
    std::size_t const sampleFrame = static_cast<std::size_t>(bytesPerSampleFrame());
    // With 16-bit stereo a sample frame takes 4 bytes, so a window starting at sample 100 begins
    // at byte 400. The blob holds its own buffer reference and may outlive this block.
    return BlobFF::Share(*frame_->buf[0], frame_->data[0] + first_ * sampleFrame, count_ * sampleFrame);
}

void DataAudioFF::KeepSamples(int first, int count)
{
    // The earlier tests put first between 0 and count_, so the subtraction cannot overflow or go
    // negative. Keeping 0 samples is allowed.
    if (first < 0 || count < 0 || first > count_ || count > count_ - first)
        ZANVEL_THROW(ProcException, "Samples " + std::to_string(first) + " to " + std::to_string(first + count)
                                        + " lie outside a block of " + std::to_string(count_));
    // Positions count from the current window, not from the frame: keeping 500 samples from 100
    // and then 200 from 50 leaves first_ at 150 and count_ at 200.
    first_ += first;
    count_ = count;
    // The start time moves with the dropped samples: 480 of them at 48000 Hz add 10000. The
    // duration is computed anew, replacing one given to SetDuration.
    time_ += samplesToMicroseconds(first, frame_->sample_rate);
    duration_ = samplesToMicroseconds(count, frame_->sample_rate);
}

int DataAudioFF::bytesPerSampleFrame() const
{
    // Multiplying by the channel count holds only for interleaved samples, where one plane carries
    // all channels.
    return av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame_->format)) * frame_->ch_layout.nb_channels;
}

} // namespace Proc
} // namespace Zanvel
