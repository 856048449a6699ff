/*
 * Runs a reblocker and a converter over audio held in memory and compares what comes out with the
 * samples that went in. A test hands a MemoryAudioStream to a filter, sets the filter's output
 * before the first read and drains it with readAll. To read a chain twice, RequestSeek followed by
 * DoSeek takes it back to the start in between. Bad settings are expected as exceptions, from the
 * setter for the reblocker and from Read for the converter.
 */
#include "MemoryAudioStream.h"

#include "Zanvel/Proc/AudioConverter.h"
#include "Zanvel/Proc/AudioReblocker.h"
#include "Zanvel/Proc/ProcException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

using Zanvel::Proc::AudioConverter;
using Zanvel::Proc::AudioReblocker;
using Zanvel::Proc::IDataAudio;
using Zanvel::Proc::IStreamAudio;

namespace {

// Every 16-bit sample of a stream's blocks, and the blocks' sizes and times.
struct ReadBack
{
    std::vector<std::int16_t> samples;
    std::vector<int> blockSizes;
    std::vector<long long> blockTimes;
};

// Leaves the stream at its end, so a second call needs a seek first. The bytes are taken as 16-bit
// samples whatever the stream's format is, so the caller has to pass a stream that delivers that
// format.
ReadBack readAll(IStreamAudio& stream)
{
    ReadBack read;
    while (boost::intrusive_ptr<IDataAudio> const block = stream.Read()) {
        std::size_t const bytes = block->GetBuffer()->GetSize();
        std::size_t const first = read.samples.size();
        // Two bytes make one sample: a mono block of 1152 samples has 2304 bytes and adds 1152
        // entries.
        read.samples.resize(first + bytes / 2);
        std::memcpy(read.samples.data() + first, block->GetBuffer()->GetData(), bytes);
        read.blockSizes.push_back(block->GetSampleCount());
        read.blockTimes.push_back(block->GetTime());
    }
    return read;
}

// A sine with a peak of 0.5 and a period of about 6283 samples, so neighbouring samples differ
// little and full scale is never reached.
std::vector<float> ramp(std::size_t count)
{
    std::vector<float> signal(count);
    for (std::size_t i = 0; i < count; ++i)
        signal[i] = static_cast<float>(std::sin(0.001 * static_cast<double>(i)) * 0.5);
    return signal;
}

boost::intrusive_ptr<AudioConverter> monoConverter(boost::intrusive_ptr<IStreamAudio> source, int rate)
{
    boost::intrusive_ptr<AudioConverter> converter = AudioConverter::Create(std::move(source));
    converter->SetOutputSampleInfo(
        Zanvel::Conf::SampleInfo().Init(Zanvel::Conf::SAMPLE_FMT_S16, rate, Zanvel::Conf::CH_LAYOUT_MONO));
    return converter;
}

} // namespace

TEST(AudioReblocker, GathersSamplesIntoBlocksOfTheGivenDuration)
{
    std::vector<float> const signal = ramp(20 * 44100);
    // Read through its own stream, so that both sides of the later comparison have gone through
    // the same rounding to 16 bits and can be compared exactly.
    boost::intrusive_ptr<MemoryAudioStream> const plain = new MemoryAudioStream(signal, {});
    ReadBack const original = readAll(*plain);

    boost::intrusive_ptr<AudioReblocker> const reblocker = AudioReblocker::Create(new MemoryAudioStream(signal, {}));
    reblocker->SetBlockDuration(9288000);
    ReadBack const blocks = readAll(*reblocker);
    // 9.288 s at 44100 Hz are 409600.8 samples, expected as 409601. That is no multiple of the
    // source's 1152, so a source block has to be split between two output blocks. The last block
    // holds the remaining 62798 samples.
    EXPECT_EQ(blocks.blockSizes, (std::vector<int>{409601, 409601, 20 * 44100 - 2 * 409601}));
    ASSERT_EQ(blocks.blockTimes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(blocks.blockTimes[i], i * 409601 * 1e6 / 44100, 1.0) << i;
    EXPECT_EQ(blocks.samples, original.samples);

    reblocker->RequestSeek(0, nullptr);
    reblocker->DoSeek();
    EXPECT_EQ(readAll(*reblocker).samples, original.samples);
}

TEST(AudioReblocker, RefusesBlocksOfNoLength)
{
    boost::intrusive_ptr<AudioReblocker> const reblocker = AudioReblocker::Create(new MemoryAudioStream({}, {}));
    EXPECT_THROW(reblocker->SetBlockDuration(0), Zanvel::Proc::FilterException);
}

TEST(AudioConverter, MixesFloatStereoDownToSixteenBitMono)
{
    std::vector<float> const signal = ramp(10000);
    MemoryAudioStream::Format stereo;
    stereo.channels = 2;
    stereo.sampleFormat = Zanvel::Conf::SAMPLE_FMT_FLT;
    boost::intrusive_ptr<AudioConverter> const converter = monoConverter(new MemoryAudioStream(signal, stereo), 44100);

    auto const format = converter->GetFormatCodec()->GetSampleInfo();
    EXPECT_EQ(format.sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
    EXPECT_EQ(format.channelLayout, Zanvel::Conf::CH_LAYOUT_MONO);
    EXPECT_EQ(format.sampleRate, 44100);

    ReadBack const converted = readAll(*converter);
    // With equal rates, one mono sample comes out for each stereo frame.
    ASSERT_EQ(converted.samples.size(), signal.size());
    for (std::size_t i = 0; i < signal.size(); i += 97)
        EXPECT_NEAR(converted.samples[i], signal[i] * 32768.0, 2.0) << i;
    EXPECT_EQ(converted.blockTimes.front(), 0);

    // A loud signal in both channels is mixed down without clipping.
    boost::intrusive_ptr<AudioConverter> const loud =
        monoConverter(new MemoryAudioStream(std::vector<float>(2000, 0.9f), stereo), 44100);
    ReadBack const mixed = readAll(*loud);
    // Plain addition of the two channels would give 1.8 and clip at 32767. The expected value of
    // about 29491 needs weights that sum to one.
    EXPECT_NEAR(mixed.samples.back(), 0.9 * 32768.0, 2.0);
}

TEST(AudioConverter, ASeekStartsTheConversionAgain)
{
    boost::intrusive_ptr<AudioConverter> const converter = monoConverter(new MemoryAudioStream(ramp(5000), {}), 44100);
    ReadBack const first = readAll(*converter);
    converter->RequestSeek(0, nullptr);
    converter->DoSeek();
    ReadBack const again = readAll(*converter);
    EXPECT_EQ(again.samples, first.samples);
    // Times are compared too, because a clock that ran on after the seek would still give equal
    // samples.
    EXPECT_EQ(again.blockTimes, first.blockTimes);
}

TEST(AudioConverter, ChangesTheRate)
{
    boost::intrusive_ptr<AudioConverter> const converter = monoConverter(new MemoryAudioStream(ramp(44100), {}), 22050);
    ReadBack const converted = readAll(*converter);
    // Half the rate gives half the samples. The margin of 32 is about 1.5 ms at 22050 Hz, and the
    // content is not compared.
    EXPECT_NEAR(static_cast<double>(converted.samples.size()), 22050.0, 32.0);
}

TEST(AudioConverter, AnUndeliverableFormatFailsTheRead)
{
    for (int const rate : {0, -8000}) {
        // Setting the rate stands outside EXPECT_THROW, so it has to succeed; the error may come
        // no earlier than the read.
        boost::intrusive_ptr<AudioConverter> const converter = monoConverter(new MemoryAudioStream(ramp(100), {}), rate);
        EXPECT_THROW(converter->Read(), Zanvel::Proc::ProcException) << rate;
    }
}
