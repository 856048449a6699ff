/*
 * Turns a stream of blocks of varying length into runs of exactly the samples asked for. Read()
 * has prepare() build the converter, seeks if the request does not continue the last one, and then
 * fills the output from leading silence, pending samples and newly read blocks, with silence again
 * once the stream has ended. Samples left over from a block wait in pending_ for the next call.
 */
#include "Zanvel/Proc/AudioPieceReader.h"

#include "Zanvel/Conf/FFmpegFormats.h"
#include "Zanvel/Proc/AudioLayout.h"
#include "Zanvel/Proc/AudioSamples.h"
#include "Zanvel/Proc/ProcException.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace Zanvel {
namespace Proc {
namespace {

long long constexpr kMicroseconds = 1000000;

} // namespace

AudioPieceReader::AudioPieceReader(double gain)
    : gain_(gain)
{
}

void AudioPieceReader::Read(boost::intrusive_ptr<IStreamAudio> const& stream, Conf::SampleInfo const& info,
                            long long first, int count, std::vector<double>& samples)
{
    prepare(stream, info);
    // next_ is where the last call stopped, so consecutive requests read on without the cost of a
    // seek.
    if (!engaged_ || first != next_)
        seek(first);
    samples.reserve(samples.size() + static_cast<std::size_t>(count) * channels_);
    long long produced = 0;
    while (produced < count) {
        long long const wanted = count - produced;
        if (silence_ > 0) {
            long long const taken = std::min(silence_, wanted);
            samples.insert(samples.end(), static_cast<std::size_t>(taken) * channels_, 0.0);
            silence_ -= taken;
            produced += taken;
        } else if (pendingFrames() > 0) {
            std::size_t const taken = std::min(pendingFrames(), static_cast<std::size_t>(wanted));
            auto const from = pending_.begin() + static_cast<std::ptrdiff_t>(consumed_);
            std::transform(from, from + static_cast<std::ptrdiff_t>(taken * channels_), std::back_inserter(samples),
                           [this](double value) { return value * gain_; });
            consumed_ += taken * channels_;
            produced += static_cast<long long>(taken);
        } else if (!ended_) {
            readBlock();
        } else {
            samples.insert(samples.end(), static_cast<std::size_t>(wanted) * channels_, 0.0);
            produced = count;
        }
    }
    next_ += count;
    // Used values are erased only when they make up more than half of the buffer or all of it, so
    // fewer values are moved than are removed.
    if (consumed_ == pending_.size() || consumed_ > pending_.size() / 2) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(consumed_));
        consumed_ = 0;
    }
}

void AudioPieceReader::Reset()
{
    // The pending samples stay in memory until seek() clears them on the next Read().
    engaged_ = false;
}

void AudioPieceReader::Release()
{
    Reset();
    converter_.reset();
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<double>().swap(pending_);
    consumed_ = 0;
}

void AudioPieceReader::prepare(boost::intrusive_ptr<IStreamAudio> const& stream, Conf::SampleInfo const& info)
{
    // The stream is used only when a converter is built, so a reader stays with its stream while
    // the format is unchanged and Release() has not been called.
    if (converter_ && SameSampleInfo(info_, info))
        return;
    converter_ = AudioConverter::Create(stream);
    converter_->SetOutputSampleInfo(info);
    info_ = info;
    channels_ = static_cast<std::size_t>(Conf::ToFFmpegChannelLayout(info.channelLayout).nb_channels);
    engaged_ = false;
}

void AudioPieceReader::seek(long long first)
{
    // Rounded down so as not to ask for a time after the sample: at 44100 Hz, sample 1 lies at
    // 22.67 microseconds and 22 is requested. readBlock() rounds to the nearest sample, which
    // turns 22 back into 1.
    converter_->RequestSeek(av_rescale_rnd(first, kMicroseconds, info_.sampleRate, AV_ROUND_DOWN), nullptr);
    converter_->DoSeek();
    engaged_ = true;
    ended_ = false;
    aligned_ = false;
    next_ = first;
    silence_ = 0;
    skip_ = 0;
    pending_.clear();
    consumed_ = 0;
}

void AudioPieceReader::readBlock()
{
    boost::intrusive_ptr<IDataAudio> const block = converter_->Read();
    if (!block) {
        ended_ = true;
        return;
    }
    if (static_cast<std::size_t>(block->GetChannelCount()) != channels_)
        ZANVEL_THROW(ProcException, "An audio piece delivered a block with another channel count");
    std::size_t const count = static_cast<std::size_t>(block->GetSampleCount()) * channels_;
    AudioSamples::Append(block->GetBuffer()->GetData(), count, info_.sampleFormat, pending_);
    if (!aligned_) {
        // The first block after a seek may begin before or after the sample asked for.
        aligned_ = true;
        // next_ still holds the sample sought, because Read() advances it only after its loop. If
        // sample 1000 was sought, a block starting at 1200 gives 200 samples of silence, and one
        // starting at 900 gives 100 to skip.
        long long const offset = av_rescale(block->GetTime(), info_.sampleRate, kMicroseconds) - next_;
        if (offset > 0)
            silence_ = offset;
        else
            skip_ = -offset;
    }
    // The skip may span several blocks: with 100 to drop and 60 pending, 60 go now and 40 from the
    // next block.
    long long const skipped = std::min(skip_, static_cast<long long>(pendingFrames()));
    consumed_ += static_cast<std::size_t>(skipped) * channels_;
    skip_ -= skipped;
}

std::size_t AudioPieceReader::pendingFrames() const
{
    return (pending_.size() - consumed_) / channels_;
}

} // namespace Proc
} // namespace Zanvel
