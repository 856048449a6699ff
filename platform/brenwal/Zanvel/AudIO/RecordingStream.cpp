/*
 * Turns the bytes pulled from an audio reader into timed 16-bit blocks, with a running sample
 * count as the clock. Read delivers nothing until Start has been called; after that it copies the
 * reader's bytes, stamps the block from the count and then advances it. Duration and position come
 * from the same count. Terminate also stops the reader, and a seek is answered with failure.
 */
#include "Zanvel/AudIO/RecordingStream.h"

#include "Zanvel/AudIO/AudioReader.h"
#include "Zanvel/Proc/DataAudioFF.h"

#include <cstring>


namespace Zanvel {
namespace AudIO {

namespace {

Conf::SampleInfo sampleInfoOf(AudioQualityFormat const& format)
{
    return Conf::SampleInfo().Init(Conf::SAMPLE_FMT_S16, format.sampleRate,
                                   format.channels == 1 ? Conf::CH_LAYOUT_MONO : Conf::CH_LAYOUT_STEREO);
}

boost::intrusive_ptr<Conf::IFormatCodecAudio const> describeRecording(AudioQualityFormat const& format)
{
    Conf::SampleInfo const info = sampleInfoOf(format);
    boost::intrusive_ptr<Conf::IFormatCodecAudio> codec = Conf::IFormatCodecAudio::Create();
    Conf::SetChild(codec->GetProperties(), Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).SetInt(info.sampleRate);
    codec->SetChannelLayout(info.channelLayout);
    codec->SetSampleFormat(info.sampleFormat);
    return codec;
}

} // namespace

// The reader must not be null. reader_ is declared before format_, so it is set when the format is
// taken from it; the parameter has been moved from by then.
RecordingStream::RecordingStream(boost::shared_ptr<AudioReader> reader)
    : reader_(std::move(reader))
    , format_(describeRecording(reader_->GetFormat()))
{
}

void RecordingStream::Start()
{
    started_ = true;
}

long long RecordingStream::GetDuration() const
{
    return timeOfSample(samplesRead_);
}

long long RecordingStream::GetPosition()
{
    return timeOfSample(samplesRead_);
}

void RecordingStream::RequestSeek(long long, boost::intrusive_ptr<Proc::IStream>)
{
}

void RecordingStream::DoSeek()
{
    setSeekResult(false);
}

Core::Property RecordingStream::GetStatistic() const
{
    Core::Property statistic("RecordingStream");
    statistic.AddChild(Core::Property("blocksRead")).SetInt(blocksRead_);
    return statistic;
}

void RecordingStream::ReleaseInternalData()
{
}

void RecordingStream::Terminate()
{
    StreamBase::Terminate();
    reader_->Stop();
}

boost::intrusive_ptr<Proc::IDataAudio> RecordingStream::Read()
{
    std::vector<std::uint8_t> bytes;
    if (!started_ || IsTerminated() || !reader_->Read(bytes))
        return nullptr;
    AudioQualityFormat const format = reader_->GetFormat();
    // Two bytes per sample and channel: 4096 stereo bytes make 1024 samples.
    int const samples = static_cast<int>(bytes.size() / (static_cast<std::size_t>(format.channels) * 2));
    boost::intrusive_ptr<Proc::DataAudioFF> block = Proc::DataAudioFF::CreateSilence(sampleInfoOf(format), samples);
    std::memcpy(block->GetBuffer()->GetData(), bytes.data(), bytes.size());
    long long const first = samplesRead_;
    block->SetTime(timeOfSample(first));
    // The gap between two rounded times, so each block ends where the next begins: at 44100 Hz,
    // blocks of 1024 samples start at 0, 23219 and 46439.
    block->SetDuration(timeOfSample(first + samples) - block->GetTime());
    samplesRead_ = first + samples;
    ++blocksRead_;
    return block;
}

boost::intrusive_ptr<Conf::IFormatCodecAudio const> RecordingStream::GetFormatCodec() const
{
    return format_;
}

// Microseconds, rounded down. Multiplying first keeps fractions of a second: 480 samples at 48000
// Hz give 10000, not 0.
long long RecordingStream::timeOfSample(long long sample) const
{
    return sample * 1000000 / reader_->GetFormat().sampleRate;
}

} // namespace AudIO
} // namespace Zanvel
