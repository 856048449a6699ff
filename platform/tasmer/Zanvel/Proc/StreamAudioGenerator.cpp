/*
 * Delivers silence as a run of timed audio blocks. The constructor checks the settings, works out
 * the total number of samples and prepares one silent block; each Read duplicates it, trims and
 * stamps the duplicate and moves on. The position is kept in samples: timeOfSample turns it into
 * microseconds, and sampleAt turns requested times back into samples. A seek takes two calls, as
 * RequestSeek only stores the time and DoSeek applies it.
 */
#include "Zanvel/Proc/StreamAudioGenerator.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace Zanvel {
namespace Proc {
namespace {

SettingsAudioGenerator const& checked(SettingsAudioGenerator const& settings)
{
    if (settings.duration <= 0)
        ZANVEL_THROW(FilterException, "Generated audio needs a duration above 0");
    if (settings.blockSamples <= 0 || settings.blockSamples > DataAudioFF::kMaxSamples)
        ZANVEL_THROW(FilterException, "Generated audio needs blocks of 1 to " + std::to_string(DataAudioFF::kMaxSamples)
                                          + " samples");
    if (settings.sampleRate <= 0)
        ZANVEL_THROW(FilterException, "Generated audio needs a sample rate above 0");
    return settings;
}

boost::intrusive_ptr<Conf::IFormatCodecAudio const> describe(SettingsAudioGenerator const& settings)
{
    boost::intrusive_ptr<Conf::IFormatCodecAudio> format = Conf::IFormatCodecAudio::Create();
    Conf::SetChild(format->GetProperties(), Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).SetInt(settings.sampleRate);
    format->SetChannelLayout(settings.channelLayout);
    format->SetSampleFormat(settings.sampleFormat);
    return format;
}

} // namespace

// sampleAt reads the rate from settings_, so settings_ must stay declared before the sample
// counts. The check runs there too, before anything is built from the values.
StreamAudioGenerator::StreamAudioGenerator(SettingsAudioGenerator const& settings)
    : settings_(checked(settings))
    , totalSamples_(sampleAt(settings_.duration))
    , format_(describe(settings_))
    , silence_(DataAudioFF::CreateSilence(
          Conf::SampleInfo().Init(settings_.sampleFormat, settings_.sampleRate, settings_.channelLayout),
          settings_.blockSamples))
    , nextSample_(sampleAt(std::clamp(settings_.startTime, 0LL, settings_.duration)))
{
}

long long StreamAudioGenerator::GetDuration() const
{
    return settings_.duration;
}

long long StreamAudioGenerator::GetPosition()
{
    // The last sample may start after the duration is rounded up to it: 10 microseconds at 48000
    // Hz give 1 sample, whose end is at 20, so the result is capped at 10.
    return std::min(timeOfSample(nextSample_), settings_.duration);
}

void StreamAudioGenerator::RequestSeek(long long time, boost::intrusive_ptr<IStream>)
{
    requestedSeek_ = time;
}

void StreamAudioGenerator::DoSeek()
{
    setSeekResult(true);
    if (!requestedSeek_)
        return;
    // A time at or past the end lands on totalSamples_, and the next Read returns null.
    nextSample_ = sampleAt(std::clamp(*requestedSeek_, 0LL, settings_.duration));
    requestedSeek_.reset();
}

Core::Property StreamAudioGenerator::GetStatistic() const
{
    Core::Property statistic("StreamAudioGenerator");
    statistic.AddChild(Core::Property("blocksRead")).SetInt(blocksRead_);
    return statistic;
}

void StreamAudioGenerator::ReleaseInternalData()
{
    nextSample_ = 0;
}

boost::intrusive_ptr<IDataAudio> StreamAudioGenerator::Read()
{
    if (IsTerminated() || nextSample_ >= totalSamples_)
        return nullptr;
    // With 2500 samples in blocks of 1024, the blocks hold 1024, 1024 and 452 samples.
    long long const count = std::min<long long>(settings_.blockSamples, totalSamples_ - nextSample_);
    boost::intrusive_ptr<DataAudioFF> block = silence_->Duplicate();
    block->KeepSamples(0, static_cast<int>(count));
    block->SetTime(timeOfSample(nextSample_));
    // The duration is the difference of two rounded times, not a rounded length, so rounding
    // errors never add up. At 44100 Hz, blocks of 1024 samples start at 0, 23219 and 46439 and
    // last 23219 and then 23220.
    block->SetDuration(timeOfSample(nextSample_ + count) - block->GetTime());
    nextSample_ += count;
    ++blocksRead_;
    return block;
}

boost::intrusive_ptr<Conf::IFormatCodecAudio const> StreamAudioGenerator::GetFormatCodec() const
{
    return format_;
}

long long StreamAudioGenerator::timeOfSample(long long sample) const
{
    return av_rescale_rnd(sample, 1000000, settings_.sampleRate, AV_ROUND_DOWN);
}

// Rounds up where timeOfSample rounds down, so a reported time leads back to its sample: at 48000
// Hz sample 1 is at 20, and 20 gives sample 1 again, while 21 gives sample 2.
long long StreamAudioGenerator::sampleAt(long long time) const
{
    return av_rescale_rnd(time, settings_.sampleRate, 1000000, AV_ROUND_UP);
}

} // namespace Proc
} // namespace Zanvel
