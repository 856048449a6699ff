/*
 * Checks audio decoding: the sample format a stream describes, blocks that join without gaps,
 * seeks that start on the exact sample, a restart after release, and the refusal of unsuitable
 * streams. The seeking tests go through one helper that seeks and returns the first block, then
 * judge that block by its time, its byte count or the loud clicks in it. Times are in
 * microseconds, and stereo samples are interleaved, left before right.
 */
#include "TestMedia.h"

#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/ProcException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Zanvel::Conf::SampleInfo;
using Zanvel::Proc::DecodingStreamAudio;
using Zanvel::Proc::IDataAudio;
using Zanvel::Proc::IStreamAudio;

// A seek takes two calls, the request and then DoSeek, and both have to come before Read. The
// result is empty when nothing is left at the target.
boost::intrusive_ptr<IDataAudio> readAt(IStreamAudio& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    return stream.Read();
}

// Fits 16-bit blocks only; the bytes of float samples would turn into meaningless numbers. In
// stereo, index 0 is the first left sample and index 2 the second.
std::vector<std::int16_t> samplesOf(IDataAudio const& block)
{
    auto const buffer = block.GetBuffer();
    std::vector<std::int16_t> samples(buffer->GetSize() / sizeof(std::int16_t));
    std::memcpy(samples.data(), buffer->GetData(), buffer->GetSize());
    return samples;
}

// Clicks are loud, the tone between them quiet.
bool isClick(std::int16_t sample)
{
    // std::abs works on the value promoted to int, so even -32768 gives 32768 without overflow.
    return std::abs(sample) > 16000;
}

TEST(DecodingStreamAudio, DescribesInterleavedSamplesAndReadsThemAllWithTheirByteCounts)
{
    boost::intrusive_ptr<IStreamAudio> stream = DecodingStreamAudio::Open(TestMedia::Get().wav, 0);
    SampleInfo const info = stream->GetFormatCodec()->GetSampleInfo();
    EXPECT_EQ(info.sampleRate, kWavRate);
    EXPECT_EQ(info.channelLayout, Zanvel::Conf::CH_LAYOUT_STEREO);
    EXPECT_EQ(info.sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
    EXPECT_EQ(stream->GetDuration(), kWavDuration);

    long long samples = 0;
    long long expectedTime = 0;
    while (boost::intrusive_ptr<IDataAudio> block = stream->Read()) {
        EXPECT_EQ(block->GetChannelCount(), 2);
        EXPECT_EQ(block->GetBuffer()->GetSize(), static_cast<std::size_t>(block->GetSampleCount()) * 2 * 2);
        // Block starts need not fall on whole microseconds, hence the slack of 1. The next
        // expected time is taken from this block's own time, so rounding cannot add up over the
        // file.
        EXPECT_NEAR(block->GetTime(), expectedTime, 1);
        expectedTime = block->GetTime() + block->GetDuration();
        EXPECT_EQ(stream->GetPosition(), expectedTime);
        samples += block->GetSampleCount();
    }
    // GetSampleCount counts per channel, so three seconds of stereo give 3 * kWavRate and not
    // twice that.
    EXPECT_EQ(samples, 3 * kWavRate);
}

// The file clicks on the samples at 0.5 s steps: a seek to a click's time starts on it.
TEST(DecodingStreamAudio, ExactSeekStartsTheFirstBlockAtTheTarget)
{
    boost::intrusive_ptr<IStreamAudio> stream = DecodingStreamAudio::Open(TestMedia::Get().wav, 0);
    for (long long const time : {1500000LL, 500000LL, 2500000LL, 0LL}) {
        boost::intrusive_ptr<IDataAudio> block = readAt(*stream, time);
        ASSERT_TRUE(block) << "at " << time;
        EXPECT_EQ(block->GetTime(), time);
        std::vector<std::int16_t> const samples = samplesOf(*block);
        ASSERT_GE(samples.size(), 4u);
        EXPECT_TRUE(isClick(samples[0])) << "at " << time;
    }

    // One sample before a click, the block starts quiet and clicks on its second sample.
    long long const beforeClick = (kWavRate - 1) * 1000000LL / kWavRate;
    // Sample kWavRate - 1 is the last one before 1 s, where a click lies. The division rounds its
    // time down to a whole microsecond, and the block has to report that same rounded value.
    boost::intrusive_ptr<IDataAudio> block = readAt(*stream, beforeClick);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetTime(), beforeClick);
    std::vector<std::int16_t> const samples = samplesOf(*block);
    EXPECT_FALSE(isClick(samples[0]));
    EXPECT_TRUE(isClick(samples[2])) << "stereo: the second sample of the left channel";

    EXPECT_FALSE(readAt(*stream, kWavDuration)) << "nothing at the end";
}

TEST(DecodingStreamAudio, CompressedAudioSeeksExactlyAndIsInterleaved)
{
    boost::intrusive_ptr<IStreamAudio> stream = DecodingStreamAudio::Open(TestMedia::Get().mp4WithAudio, 1);
    SampleInfo const info = stream->GetFormatCodec()->GetSampleInfo();
    EXPECT_EQ(info.sampleRate, 48000);
    EXPECT_EQ(info.sampleFormat, Zanvel::Conf::SAMPLE_FMT_FLT) << "the decoder's planar floats, interleaved";

    // At 48000 Hz, 123456 is sample 5925.888, between two samples; the block still has to report
    // the target itself as its time.
    for (long long const time : {2000000LL, 123456LL, 0LL}) {
        boost::intrusive_ptr<IDataAudio> block = readAt(*stream, time);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->GetTime(), time);
        EXPECT_EQ(block->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_FLT);
        EXPECT_EQ(block->GetBuffer()->GetSize(), static_cast<std::size_t>(block->GetSampleCount()) * 2 * 4);
    }
}

TEST(DecodingStreamAudio, ReleasedStreamStartsAgainAtZero)
{
    boost::intrusive_ptr<IStreamAudio> stream = DecodingStreamAudio::Open(TestMedia::Get().wav, 0);
    // Moving to 2 s first gives the later checks their meaning: a stream that merely read on could
    // not return a block at time 0.
    ASSERT_TRUE(readAt(*stream, 2000000));
    stream->ReleaseInternalData();
    boost::intrusive_ptr<IDataAudio> block = stream->Read();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetTime(), 0);
    EXPECT_TRUE(isClick(samplesOf(*block)[0]));
}

TEST(DecodingStreamAudio, RefusesStreamsThatAreNotAudio)
{
    // Stream 0 of this file is its video; the audio is stream 1.
    EXPECT_THROW(DecodingStreamAudio::Open(TestMedia::Get().mp4WithAudio, 0), Zanvel::Proc::ProcException);
    EXPECT_THROW(DecodingStreamAudio::Open(TestMedia::Get().truncated, 1), Zanvel::Proc::ProcException);
}

} // namespace
