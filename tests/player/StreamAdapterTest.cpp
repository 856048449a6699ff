/*
 * Checks what the player sees of a video or audio stream once an adapter wraps it: rate, size,
 * duration, sample format, seeks and reads. The streams are fakes, and a test keeps its pointer to
 * one where it needs to compare what the adapter reports with the seeks and reads that reached the
 * stream. Times are in microseconds.
 */
#include "PlayerFakes.h"

#include "Zanvel/Player/AudioStreamNCtoPV.h"
#include "Zanvel/Player/VideoStreamNCtoPV.h"

#include <gtest/gtest.h>

using namespace Zanvel;
using namespace Zanvel::Player;
using PlayerTest::FrameCounterStream;
using PlayerTest::ToneStream;

namespace {

boost::intrusive_ptr<FrameCounterStream> frames(int count, long long fpsNum = 25, long long fpsDen = 1)
{
    // The frame time stays 40000 whatever rate is passed, so 10 frames last 400000 even at
    // 30000/1001.
    return new FrameCounterStream(count, 40000, fpsNum, fpsDen);
}

TEST(StreamAdapters, NullStreamsGiveNoAdapter)
{
    EXPECT_FALSE(MakePlayerVideoStreamInt(nullptr));
    EXPECT_FALSE(MakePlayerAudioStreamInt(nullptr));
}

TEST(StreamAdapters, VideoAdapterReadsRateAndSizeOnce)
{
    auto stream = frames(10, 30000, 1001);
    auto adapter = MakePlayerVideoStreamInt(stream);
    EXPECT_NEAR(adapter->GetFrameRate(), 29.97, 0.001);
    EXPECT_EQ(adapter->GetWidth(), 16);
    EXPECT_EQ(adapter->GetHeight(), 8);
    EXPECT_EQ(adapter->GetInternal(), stream);
    EXPECT_EQ(adapter->GetDuration(), 400000);
    EXPECT_TRUE(adapter->HasData());
}

TEST(StreamAdapters, AZeroDenominatorGivesFrameRateZero)
{
    auto stream = frames(10);
    // The rate is changed before the adapter is made, so the adapter meets the zero denominator
    // when it works out its rate.
    stream->codec().SetFrameRate(25, 0);
    EXPECT_EQ(MakePlayerVideoStreamInt(stream)->GetFrameRate(), 0.0);
}

TEST(StreamAdapters, SeeksAtOrPastTheEndGoOneMillisecondBeforeIt)
{
    auto stream = frames(10);
    auto adapter = MakePlayerVideoStreamInt(stream);
    EXPECT_TRUE(adapter->Seek(400000));
    EXPECT_TRUE(adapter->Seek(900000));
    EXPECT_TRUE(adapter->Seek(120000));
    // The stream lasts 400000, so both late seeks arrive as 400000 - 1000 = 399000, while 120000
    // passes unchanged.
    EXPECT_EQ(stream->seeks(), (std::vector<long long>{399000, 399000, 120000}));
}

TEST(StreamAdapters, SkipVideoReadsTheCountAndTellsWhetherTheLastGaveAFrame)
{
    auto stream = frames(10);
    auto adapter = MakePlayerVideoStreamInt(stream);
    EXPECT_FALSE(adapter->SkipVideo(0));
    EXPECT_EQ(stream->reads(), 0);
    adapter->Seek(320000);
    // From 320000 the frames 8 and 9 are left. The third read finds the end, so the answer is
    // false although three reads were made.
    EXPECT_FALSE(adapter->SkipVideo(3));
    EXPECT_EQ(stream->reads(), 3);
    EXPECT_TRUE(MakePlayerVideoStreamInt(frames(10))->SkipVideo(3));
}

TEST(StreamAdapters, AnEmptyStreamHasNoData)
{
    EXPECT_FALSE(MakePlayerVideoStreamInt(frames(0))->HasData());
    EXPECT_FALSE(MakePlayerAudioStreamInt(new ToneStream(0, 1024))->HasData());
}

TEST(StreamAdapters, AudioAdapterDescribesItsSamples)
{
    boost::intrusive_ptr<ToneStream> stream(new ToneStream(4, 1024));
    auto adapter = MakePlayerAudioStreamInt(stream);
    EXPECT_EQ(adapter->GetFrequency(), 48000);
    EXPECT_EQ(adapter->GetChannels(), 2);
    EXPECT_EQ(adapter->GetFormat(), Conf::SAMPLE_FMT_S16);
    EXPECT_TRUE(adapter->ReadAudio(0));
    // After one read the time stands at the end of the block read, not at its start.
    EXPECT_EQ(adapter->GetCurTime(), stream->blockDuration());
    EXPECT_EQ(adapter->GetInternal(), stream);
}

// A stream whose seeks fail.
class UnseekableStream : public FrameCounterStream
{
public:
    UnseekableStream() : FrameCounterStream(5, 40000, 25, 1) {}
    // The adapter has to catch this exception and turn it into a false result.
    void DoSeek() override { ZANVEL_THROW(Proc::ProcException, "cannot seek"); }
};

TEST(StreamAdapters, AFailedSeekGivesFalse)
{
    EXPECT_FALSE(MakePlayerVideoStreamInt(new UnseekableStream())->Seek(0));
}

} // namespace
