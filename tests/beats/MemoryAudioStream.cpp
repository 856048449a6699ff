/*
 * Serves a mono float signal from memory as a block-wise audio stream and builds the signals to
 * feed it. Read, DoSeek and GetPosition share one sample index: a read advances it, and a seek
 * sets it in two steps, first noting the time and then applying it. Times are in microseconds and
 * are converted from sample positions by integer arithmetic.
 */
#include "MemoryAudioStream.h"

#include "Zanvel/Conf/ChannelLayout.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Proc/DataAudioFF.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Any count but 1 gives stereo. Read writes as many samples per frame as the format has channels
// into a block sized by this layout, so the count has to be 1 or 2.
Zanvel::Conf::ChannelLayout layoutOf(int channels)
{
    return channels == 1 ? Zanvel::Conf::CH_LAYOUT_MONO : Zanvel::Conf::CH_LAYOUT_STEREO;
}

} // namespace

MemoryAudioStream::MemoryAudioStream(std::vector<float> signal, Format const& format)
    : signal_(std::move(signal)), format_(format)
{
}

long long MemoryAudioStream::GetDuration() const
{
    return timeOfSample(static_cast<long long>(signal_.size()));
}

long long MemoryAudioStream::GetPosition()
{
    return timeOfSample(next_);
}

void MemoryAudioStream::RequestSeek(long long time, boost::intrusive_ptr<Zanvel::Proc::IStream>)
{
    // Clamping to zero keeps negative values free to mean that no seek is pending. A later request
    // replaces an earlier one.
    requestedSeek_ = std::max(time, 0LL);
}

void MemoryAudioStream::DoSeek()
{
    if (requestedSeek_ < 0)
        return;
    // Truncates, as timeOfSample does, so a round trip can land one sample lower: sample 1152 at
    // 44100 Hz has time 26122, which gives 1151. A target past the end makes the next Read return
    // null.
    next_ = requestedSeek_ * format_.sampleRate / 1000000;
    requestedSeek_ = -1;
}

Zanvel::Core::Property MemoryAudioStream::GetStatistic() const
{
    return Zanvel::Core::Property("MemoryAudioStream");
}

void MemoryAudioStream::ReleaseInternalData() {}

boost::intrusive_ptr<Zanvel::Proc::IDataAudio> MemoryAudioStream::Read()
{
    long long const size = static_cast<long long>(signal_.size());
    if (next_ >= size)
        return nullptr;
    // The last block is shorter: 5000 samples give four blocks of 1152 and one of 392.
    int const count = static_cast<int>(std::min<long long>(format_.blockSamples, size - next_));
    auto const info = Zanvel::Conf::SampleInfo().Init(format_.sampleFormat, format_.sampleRate, layoutOf(format_.channels));
    boost::intrusive_ptr<Zanvel::Proc::DataAudioFF> block = Zanvel::Proc::DataAudioFF::CreateSilence(info, count);
    std::uint8_t* out = block->GetBuffer()->GetData();
    for (int i = 0; i < count; ++i) {
        float const value = signal_[static_cast<std::size_t>(next_ + i)];
        for (int channel = 0; channel < format_.channels; ++channel) {
            if (format_.sampleFormat == Zanvel::Conf::SAMPLE_FMT_FLT) {
                std::memcpy(out, &value, sizeof value);
                out += sizeof value;
            } else {
                // The clamp keeps the cast within 16 bits; 0.9 becomes 29490. Float output is
                // copied unclamped.
                auto const sample = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
                std::memcpy(out, &sample, sizeof sample);
                out += sizeof sample;
            }
        }
    }
    // Must come before the index advances, because a block carries the time of its first sample.
    block->SetTime(timeOfSample(next_));
    next_ += count;
    ++blocksRead_;
    return block;
}

boost::intrusive_ptr<Zanvel::Conf::IFormatCodecAudio const> MemoryAudioStream::GetFormatCodec() const
{
    boost::intrusive_ptr<Zanvel::Conf::IFormatCodecAudio> codec = Zanvel::Conf::IFormatCodecAudio::Create();
    Zanvel::Conf::SetChild(codec->GetProperties(), Zanvel::Conf::IFormatCodecAudio::TAG_SAMPLE_RATE)
        .SetInt(format_.sampleRate);
    codec->SetChannelLayout(layoutOf(format_.channels));
    codec->SetSampleFormat(format_.sampleFormat);
    return codec;
}

long long MemoryAudioStream::timeOfSample(long long sample) const
{
    // A rate of zero or less gives time 0 rather than a division by zero.
    return format_.sampleRate > 0 ? sample * 1000000 / format_.sampleRate : 0;
}

std::vector<float> Silence(int sampleRate, double seconds)
{
    return std::vector<float>(static_cast<std::size_t>(std::llround(seconds * sampleRate)), 0.0f);
}

std::vector<float> QuietTone(int sampleRate, double seconds)
{
    std::vector<float> signal = Silence(sampleRate, seconds);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<float>(0.1 * std::sin(6.283185307179586 * 440.0 * static_cast<double>(i) / sampleRate));
    return signal;
}

void AddClicks(std::vector<float>& signal, int sampleRate, std::vector<double> const& clickSeconds)
{
    // Two milliseconds in whole samples: 88 at 44100 Hz, 16 at 8000 Hz.
    long long const length = sampleRate / 500;
    long long const size = static_cast<long long>(signal.size());
    for (double const seconds : clickSeconds) {
        long long const start = std::llround(seconds * sampleRate);
        // Clicks replace the signal instead of adding to it, so the peak stays at 0.9. Parts
        // outside the signal are dropped.
        for (long long i = std::max(start, 0LL); i < std::min(start + length, size); ++i)
            signal[static_cast<std::size_t>(i)] = 0.9f;
    }
}

std::vector<double> ClickTimes(double bpm, double first, double seconds)
{
    std::vector<double> times;
    // Multiplying by the beat number avoids a growing rounding error. At 120 bpm from 0.5 up to
    // 2.0 the times are 0.5, 1.0 and 1.5, as the end is excluded. The bpm must be positive.
    for (int beat = 0; first + beat * 60.0 / bpm < seconds; ++beat)
        times.push_back(first + beat * 60.0 / bpm);
    return times;
}
