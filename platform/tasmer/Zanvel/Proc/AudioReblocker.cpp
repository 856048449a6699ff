/*
 * Pulls blocks from an audio source and copies their samples into new blocks of a set duration.
 * Read sizes the next block, then alternates between nextPiece, which finds the source block to
 * take from, and copyPiece, which moves samples and advances the shared offset_. What is left of a
 * source block stays in piece_ for the next Read. A seek, a release of internal data or a new
 * block duration drops that remainder. A block comes out shorter where the source ends or its
 * format changes.
 */
#include "Zanvel/Proc/AudioReblocker.h"

#include "Zanvel/Conf/FFmpegFormats.h"
#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/AudioLayout.h"
#include "Zanvel/Proc/DataAudioFF.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// An empty frame of `info` with room for `samples` samples of `channelCount` channels.
AVFrameOwner newFrame(Conf::SampleInfo const& info, int channelCount, int samples)
{
    AVSampleFormat const format = Conf::ToFFmpegSampleFormat(info.sampleFormat);
    // Planar formats are refused because copyPiece writes to the first data plane alone, with the
    // channels of a sample side by side.
    if (format == AV_SAMPLE_FMT_NONE || av_sample_fmt_is_planar(format) || info.sampleRate <= 0 || channelCount <= 0)
        ZANVEL_THROW(ProcException, "Cannot gather audio blocks of sample format " + std::to_string(info.sampleFormat)
                                        + " at " + std::to_string(info.sampleRate) + " Hz");
    AVFrameOwner frame = NewAVFrame();
    frame->format = format;
    frame->sample_rate = info.sampleRate;
    frame->ch_layout = LayoutForChannels(info.channelLayout, channelCount);
    // The sample count, format and layout must be set before the buffer is requested, since FFmpeg
    // sizes the buffer from them.
    frame->nb_samples = samples;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    return frame;
}

} // namespace

boost::intrusive_ptr<AudioReblocker> AudioReblocker::Create(boost::intrusive_ptr<IStreamAudio> source)
{
    return new AudioReblocker(std::move(source));
}

AudioReblocker::AudioReblocker(boost::intrusive_ptr<IStreamAudio> source)
    : FilterBase(std::move(source))
{
}

void AudioReblocker::SetBlockDuration(long long duration)
{
    if (duration <= 0)
        ZANVEL_THROW(FilterException, "Audio blocks must last longer than " + std::to_string(duration) + " us");
    blockDuration_ = duration;
    reset();
}

long long AudioReblocker::GetDuration() const
{
    return source().GetDuration();
}

long long AudioReblocker::GetPosition()
{
    return position_;
}

void AudioReblocker::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    source().RequestSeek(time, std::move(reference));
}

void AudioReblocker::DoSeek()
{
    FilterBase::DoSeek();
    reset();
    // Read after the base class has handled the seek, so that the position is the one the source
    // reports afterwards.
    position_ = source().GetPosition();
}

void AudioReblocker::ReleaseInternalData()
{
    FilterBase::ReleaseInternalData();
    reset();
    position_ = 0;
}

boost::intrusive_ptr<IDataAudio> AudioReblocker::Read()
{
    if (blockDuration_ == 0)
        return source().Read();
    boost::intrusive_ptr<IDataAudio> piece = nextPiece();
    if (!piece)
        return nullptr;

    Conf::SampleInfo const info = piece->GetSampleInfo();
    int const channelCount = piece->GetChannelCount();
    // Durations are in microseconds: 20000 us at 48000 Hz makes 960 samples. The lower bound of 1
    // keeps a very short duration from rounding to an empty block, which would take nothing from
    // the source.
    long long const wanted = std::max<long long>(av_rescale(blockDuration_, info.sampleRate, 1000000), 1);
    int const capacity = static_cast<int>(std::min<long long>(wanted, DataAudioFF::kMaxSamples));
    AVFrameOwner const frame = newFrame(info, channelCount, capacity);
    // Worked out before copying, because copyPiece moves offset_. A piece at 1000000 us with 480
    // samples taken at 48000 Hz gives 1010000 us.
    long long const time = piece->GetTime() + av_rescale(offset_, 1000000, info.sampleRate);

    int filled = 0;
    // With room for 1000 samples and source blocks of 400, this copies 400, 400 and 200. The last
    // copy leaves 200 samples in the piece, so copyPiece returns false and the next Read starts at
    // offset 200.
    while (piece && filled < capacity) {
        if (!copyPiece(*piece, *frame, filled))
            break;
        piece = nextPiece();
        // A block holds samples of one format only.
        if (piece && (!SameSampleInfo(piece->GetSampleInfo(), info) || piece->GetChannelCount() != channelCount))
            break;
    }
    // The frame was allocated for the full capacity; this cuts it to the samples really gathered.
    frame->nb_samples = filled;
    boost::intrusive_ptr<DataAudioFF> const block = DataAudioFF::Adopt(*frame, time);
    position_ = time + block->GetDuration();
    return block;
}

boost::intrusive_ptr<IDataAudio> AudioReblocker::nextPiece()
{
    // A loop rather than a single read, so that source blocks without samples are passed over.
    while (!piece_ || offset_ >= piece_->GetSampleCount()) {
        piece_ = source().Read();
        offset_ = 0;
        if (!piece_)
            return nullptr;
    }
    return piece_;
}

bool AudioReblocker::copyPiece(IDataAudio const& piece, AVFrame& frame, int& filled)
{
    // Bytes of one sample across the channels: 4 for 16-bit stereo.
    std::size_t const sampleBytes = static_cast<std::size_t>(
        av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame.format)) * frame.ch_layout.nb_channels);
    int const taken = std::min(piece.GetSampleCount() - offset_, frame.nb_samples - filled);
    boost::intrusive_ptr<IBlob> const samples = piece.GetBuffer();
    // Where the copy will stop reading in the piece's buffer. It is checked first, so that a block
    // whose buffer is shorter than its sample count claims throws instead of being read past its
    // end.
    std::size_t const end = (static_cast<std::size_t>(offset_) + static_cast<std::size_t>(taken)) * sampleBytes;
    if (!samples || samples->GetSize() < end)
        ZANVEL_THROW(ProcException, "An audio block holds fewer bytes than its samples need");
    std::memcpy(frame.data[0] + static_cast<std::size_t>(filled) * sampleBytes,
                samples->GetData() + static_cast<std::size_t>(offset_) * sampleBytes,
                static_cast<std::size_t>(taken) * sampleBytes);
    filled += taken;
    offset_ += taken;
    return offset_ >= piece.GetSampleCount();
}

void AudioReblocker::reset()
{
    piece_.reset();
    offset_ = 0;
}

} // namespace Proc
} // namespace Zanvel
