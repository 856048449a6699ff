#include "ProcessUsage.h"
#include "TestMedia.h"

#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/PolicyDefault.h"
#include "Zanvel/Proc/ProcException.h"

#include "Zanvel/ClientAPI/OpenSource.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Zanvel::Conf::GetChild;
using Zanvel::Conf::IFormatCodecVideo;
using Zanvel::Core::CoreManager;
using Zanvel::Proc::DecodingStreamVideo;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IStreamVideo;
using Zanvel::Proc::ProcException;

boost::intrusive_ptr<IStreamVideo> openVideo(std::string const& path)
{
    return DecodingStreamVideo::Open(path, 0);
}

boost::intrusive_ptr<IDataVideo> readAt(IStreamVideo& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    return stream.Read();
}

TEST(DecodingStreamVideo, DecodesEveryFrameInOrderWithJoiningTimes)
{
    boost::intrusive_ptr<IStreamVideo> stream = openVideo(TestMedia::Get().mp4WithAudio);
    EXPECT_EQ(stream->GetDuration(), kFrameCount * kFrameDuration);
    EXPECT_EQ(stream->GetPosition(), 0);

    std::vector<int> counters;
    long long expectedTime = 0;
    while (boost::intrusive_ptr<IDataVideo> frame = stream->Read()) {
        counters.push_back(FrameCounterOf(*frame));
        EXPECT_EQ(frame->GetTime(), expectedTime);
        EXPECT_EQ(frame->GetDuration(), kFrameDuration);
        expectedTime += frame->GetDuration();
        EXPECT_EQ(stream->GetPosition(), expectedTime);
    }
    ASSERT_EQ(counters.size(), static_cast<std::size_t>(kFrameCount));
    for (int number = 0; number < kFrameCount; ++number)
        EXPECT_EQ(counters[number], number);
    EXPECT_FALSE(stream->Read()) << "the end stays the end";
}

TEST(DecodingStreamVideo, DescribesItsFrames)
{
    boost::intrusive_ptr<IStreamVideo> stream = openVideo(TestMedia::Get().videoOnly);
    boost::intrusive_ptr<IFormatCodecVideo const> format = stream->GetFormatCodec();
    ASSERT_TRUE(format);
    EXPECT_EQ(format->GetFrameInfo().width, 320u);
    EXPECT_EQ(format->GetFrameInfo().height, 240u);
    EXPECT_FALSE(GetChild(format->GetProperties(), IFormatCodecVideo::TAG_IMAGE_FLAG).GetBool());
    EXPECT_EQ(stream->GetFormatCodecBase(), format);

    boost::intrusive_ptr<IDataVideo> frame = stream->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFrameInfo().width, 320u);
    EXPECT_EQ(frame->GetPixFmt(), Zanvel::PIX_FMT_YUV420P);
}

// Seeks go back to a key frame and decode forward; every target must land on its own frame,
// between key frames, on them, backwards, and at both ends.
TEST(DecodingStreamVideo, ExactSeekYieldsTheFrameShownAtTheTarget)
{
    struct Case
    {
        long long time;
        int frame;
    };
    std::vector<Case> const cases = {
        {0, 0},
        {37 * kFrameDuration + 1, 37},
        {25 * kFrameDuration, 25}, // a key frame (one per second)
        {24 * kFrameDuration + kFrameDuration - 1, 24},
        {3 * kFrameDuration, 3},
        {kFrameCount * kFrameDuration - 1, kFrameCount - 1},
        {61 * kFrameDuration, 61},
        {1, 0},
    };
    boost::intrusive_ptr<IStreamVideo> stream = openVideo(TestMedia::Get().mp4WithAudio);
    for (Case const& c : cases) {
        boost::intrusive_ptr<IDataVideo> frame = readAt(*stream, c.time);
        ASSERT_TRUE(frame) << "at " << c.time;
        EXPECT_EQ(FrameCounterOf(*frame), c.frame) << "at " << c.time;
        EXPECT_EQ(frame->GetTime(), c.frame * kFrameDuration) << "at " << c.time;
        EXPECT_TRUE(stream->GetSeekResult());

        boost::intrusive_ptr<IDataVideo> next = stream->Read();
        if (c.frame + 1 < kFrameCount) {
            ASSERT_TRUE(next);
            EXPECT_EQ(FrameCounterOf(*next), c.frame + 1) << "after " << c.time;
        } else {
            EXPECT_FALSE(next);
        }
    }
}

TEST(DecodingStreamVideo, SeekToTheEndOrBeyondReadsNothing)
{
    boost::intrusive_ptr<IStreamVideo> stream = openVideo(TestMedia::Get().videoOnly);
    EXPECT_FALSE(readAt(*stream, stream->GetDuration()));
    EXPECT_FALSE(readAt(*stream, stream->GetDuration() * 10));
    boost::intrusive_ptr<IDataVideo> first = readAt(*stream, -5000000);
    ASSERT_TRUE(first) << "a seek before the start reads the first frame";
    EXPECT_EQ(FrameCounterOf(*first), 0);
}

TEST(DecodingStreamVideo, ReleasedStreamStartsAgainAtZeroOrAtTheNextSeek)
{
    boost::intrusive_ptr<IStreamVideo> stream = openVideo(TestMedia::Get().videoOnly);
    ASSERT_TRUE(readAt(*stream, 40 * kFrameDuration));
    stream->ReleaseInternalData();
    EXPECT_EQ(stream->GetPosition(), 0);
    boost::intrusive_ptr<IDataVideo> frame = stream->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(FrameCounterOf(*frame), 0);

    stream->ReleaseInternalData();
    frame = readAt(*stream, 50 * kFrameDuration);
    ASSERT_TRUE(frame);
    EXPECT_EQ(FrameCounterOf(*frame), 50);
}

// A timeline holds a stream for every clip: only those being read may hold decoder threads, and
// each only a few.
TEST(DecodingStreamVideo, HoldsAFewDecoderThreadsOnlyWhileRead)
{
    int constexpr streamCount = 6;
    int constexpr threadsPerDecoder = 4;
    int const before = ProcessUsage::threadCount();
    std::vector<boost::intrusive_ptr<IStreamVideo>> streams;
    for (int index = 0; index < streamCount; ++index)
        streams.push_back(openVideo(TestMedia::Get().eightSeconds));
    EXPECT_EQ(ProcessUsage::threadCount(), before) << "streams not read yet";

    for (auto const& stream : streams)
        ASSERT_TRUE(readAt(*stream, 100 * kFrameDuration));
    EXPECT_LE(ProcessUsage::threadCount(), before + streamCount * threadsPerDecoder) << "streams being read";

    for (auto const& stream : streams)
        stream->ReleaseInternalData();
    EXPECT_EQ(ProcessUsage::threadCount(), before) << "released streams";
}

TEST(DecodingStreamVideo, TerminatedStreamReadsNothing)
{
    boost::intrusive_ptr<IStreamVideo> stream = openVideo(TestMedia::Get().videoOnly);
    ASSERT_TRUE(stream->Read());
    stream->Terminate();
    EXPECT_TRUE(stream->IsTerminated());
    EXPECT_FALSE(stream->Read());
}

TEST(DecodingStreamVideo, StillPictureIsOneFrameThatASeekBringsBack)
{
    boost::intrusive_ptr<IStreamVideo> stream = openVideo(TestMedia::Get().png);
    EXPECT_TRUE(GetChild(stream->GetFormatCodec()->GetProperties(), IFormatCodecVideo::TAG_IMAGE_FLAG).GetBool());
    boost::intrusive_ptr<IDataVideo> frame = stream->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFrameInfo().width, 64u);
    EXPECT_FALSE(stream->Read());
    EXPECT_TRUE(readAt(*stream, 0)) << "the picture again after a seek to its start";
}

TEST(DecodingStreamVideo, FileWithoutIndexFailsWithAClearError)
{
    try {
        openVideo(TestMedia::Get().truncated);
        FAIL() << "a file without its index opened";
    } catch (ProcException const& error) {
        EXPECT_NE(error.description().find("truncated.mp4"), std::string::npos) << error.description();
        EXPECT_FALSE(error.method().empty());
        EXPECT_FALSE(error.callStack().empty());
    }
    EXPECT_THROW(DecodingStreamVideo::Open(TestMedia::Get().videoOnly, 7), ProcException) << "no such stream";
    EXPECT_THROW(DecodingStreamVideo::Open(TestMedia::Get().wav, 0), ProcException) << "not a video stream";
}

// A file cut in the middle of its media data (the index before it survives) decodes what is
// there and ends, or stops with ProcException; it never crashes.
TEST(DecodingStreamVideo, FileCutInItsMediaDataEndsEarly)
{
    QTemporaryDir const folder;
    MediaGenerator const generator(folder.path().toStdString());
    VideoSpec spec;
    spec.fastStart = true;
    spec.withAudio = false;
    std::string const whole = generator.WriteVideo("fast_start.mp4", spec);
    std::string const cut = generator.WriteTruncatedCopy(whole, "fast_start_cut.mp4", 0.5);

    boost::intrusive_ptr<IStreamVideo> stream = openVideo(cut);
    int frames = 0;
    try {
        while (stream->Read())
            ++frames;
    } catch (ProcException const&) {
    }
    EXPECT_LT(frames, kFrameCount);
}

class CodecFactoryDecoding : public ::testing::Test
{
protected:
    ~CodecFactoryDecoding() override { core().SetDecoderPolicy(nullptr); }

    static CoreManager& core() { return *CoreManager::Instance(); }

    static boost::intrusive_ptr<Zanvel::Proc::IStreamRaw> rawVideo()
    {
        return Zanvel::ClientAPI::OpenSource(TestMedia::Get().videoOnly)->GetStream(0);
    }

    static std::string codecOf(Zanvel::Proc::IStreamRaw const& raw)
    {
        return GetChild(raw.GetFormatCodecBase()->GetProperties(), IFormatCodecVideo::TAG_CODEC_ID).GetString();
    }
};

TEST_F(CodecFactoryDecoding, DecodesWithFFmpegUnlessThePolicySwitchesItOff)
{
    auto const factory = core().GetCodecFactory();
    std::string const codec = codecOf(*rawVideo());
    std::vector<std::string> const ffmpeg = {IFormatCodecVideo::DECODER_FFMPEG_IMPL};
    EXPECT_EQ(factory->GetDecoderImplementations(codec, true), ffmpeg);
    EXPECT_TRUE(factory->GetDecoderImplementations("no-such-codec", false).empty());

    boost::intrusive_ptr<IStreamVideo> stream = factory->CreateVideoDecoder(rawVideo());
    ASSERT_TRUE(stream);
    EXPECT_EQ(FrameCounterOf(*readAt(*stream, 10 * kFrameDuration)), 10);

    auto const policy = Zanvel::Proc::PolicyDefault::CreateDecoderPolicy();
    policy->SetDisabled(codec, IFormatCodecVideo::DECODER_FFMPEG_IMPL, true);
    core().SetDecoderPolicy(policy);
    EXPECT_TRUE(factory->GetDecoderImplementations(codec, true).empty());
    EXPECT_EQ(factory->GetDecoderImplementations(codec, false), ffmpeg) << "present, though not usable";
    EXPECT_THROW(factory->CreateVideoDecoder(rawVideo()), ProcException);
}

} // namespace
