/*
 * Checks video decoding from opening a file to the pixels that come out: frame order and times,
 * exact seeks, release and termination, upright orientation, reduced decoding of photos, damaged
 * files, and the choice of decoder by policy. Tests open a stream, usually seek and read through
 * one helper, and identify the frame by the counter drawn in it or by the position of a red
 * quarter. A frame's time is its start, and the frame covers every moment up to the start of the
 * next. The last part works on the process-wide CoreManager, whose decoder policy has to be reset
 * after each test.
 */
#include "ProcessUsage.h"
#include "TestMedia.h"

#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/BgraFrames.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/PolicyDefault.h"
#include "Zanvel/Proc/ProcException.h"

#include "Zanvel/ClientAPI/OpenSource.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using Zanvel::Conf::GetChild;
using Zanvel::Conf::IFormatCodecVideo;
using Zanvel::Core::CoreManager;
using Zanvel::Proc::DecodingStreamVideo;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IStreamVideo;
using Zanvel::Proc::ProcException;

// Takes stream 0, so the file's video has to be its first stream. What Open throws passes through
// to the test.
boost::intrusive_ptr<IStreamVideo> openVideo(std::string const& path)
{
    return DecodingStreamVideo::Open(path, 0);
}

// Request, DoSeek and Read have to run in this order. The frame returned is the one shown at
// `time`, which may have started earlier; the result is empty at or past the end.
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
    // Adding up durations proves that frames join exactly: one gap or overlap would shift every
    // later comparison. The position after a read is the end of the frame just read, not its
    // start.
    long long expectedTime = 0;
    while (boost::intrusive_ptr<IDataVideo> frame = stream->Read()) {
        counters.push_back(FrameCounterOf(*frame));
        EXPECT_EQ(frame->GetTime(), expectedTime);
        EXPECT_EQ(frame->GetDuration(), kFrameDuration);
        expectedTime += frame->GetDuration();
        EXPECT_EQ(stream->GetPosition(), expectedTime);
    }
    // Has to stop the test on a mismatch, since the loop below indexes `counters` up to
    // kFrameCount - 1.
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
    // Compares pointers, so both getters have to give the same format object; an equal copy would
    // fail.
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
    // The expected frame is the time divided by kFrameDuration, rounded down. One past the start
    // of frame 37 is still 37, and 24 * kFrameDuration + kFrameDuration - 1 is the last
    // microsecond before key frame 25, so it has to give 24. The order mixes jumps forwards and
    // backwards on a single stream, so each seek starts from the state the previous one left.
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
        // The time is the frame's own start, not the target: a seek to 1 gives frame 0 with time
        // 0.
        EXPECT_EQ(frame->GetTime(), c.frame * kFrameDuration) << "at " << c.time;
        EXPECT_TRUE(stream->GetSeekResult());

        // Reading on shows that the seek left the decoder in step: the following frame is neither
        // skipped nor repeated, and after the last frame nothing comes.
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
    // The duration is itself past the last frame, whose final moment is one microsecond earlier.
    // These seeks end in an empty read, not an exception, and the stream can still seek back
    // afterwards.
    EXPECT_FALSE(readAt(*stream, stream->GetDuration()));
    EXPECT_FALSE(readAt(*stream, stream->GetDuration() * 10));
    boost::intrusive_ptr<IDataVideo> first = readAt(*stream, -5000000);
    ASSERT_TRUE(first) << "a seek before the start reads the first frame";
    EXPECT_EQ(FrameCounterOf(*first), 0);
}

TEST(DecodingStreamVideo, ReleasedStreamStartsAgainAtZeroOrAtTheNextSeek)
{
    boost::intrusive_ptr<IStreamVideo> stream = openVideo(TestMedia::Get().videoOnly);
    // Frame 40 takes the stream away from its start, so that position 0 and frame 0 below can only
    // come from the release.
    ASSERT_TRUE(readAt(*stream, 40 * kFrameDuration));
    stream->ReleaseInternalData();
    EXPECT_EQ(stream->GetPosition(), 0);
    boost::intrusive_ptr<IDataVideo> frame = stream->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(FrameCounterOf(*frame), 0);

    // This time a seek follows the release directly, without a read in between: the stream has to
    // start up again straight at frame 50.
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
    // By their ids: a thread of an earlier test that is still ending counts neither way.
    std::set<std::string> const before = ProcessUsage::threadIds();
    // All six streams stay in this vector to the end of the test, so the threads have to go
    // through ReleaseInternalData and not through the destruction of the streams.
    std::vector<boost::intrusive_ptr<IStreamVideo>> streams;
    for (int index = 0; index < streamCount; ++index)
        streams.push_back(openVideo(TestMedia::Get().eightSeconds));
    EXPECT_EQ(ProcessUsage::threadsLeftBeyond(before), 0) << "streams not read yet";

    // Every stream is read before the threads are counted, so all decoders are held at once and
    // the limit is 6 * 4 = 24 threads in total.
    for (auto const& stream : streams)
        ASSERT_TRUE(readAt(*stream, 100 * kFrameDuration));
    EXPECT_LE(ProcessUsage::threadsBeyond(before), streamCount * threadsPerDecoder) << "streams being read";

    for (auto const& stream : streams)
        stream->ReleaseInternalData();
    EXPECT_EQ(ProcessUsage::threadsLeftBeyond(before), 0) << "released streams";
}

TEST(DecodingStreamVideo, TerminatedStreamReadsNothing)
{
    boost::intrusive_ptr<IStreamVideo> stream = openVideo(TestMedia::Get().videoOnly);
    // A frame read first shows that the stream worked, so the empty read below is due to
    // Terminate.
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
    // Reading the only frame leaves the stream at its end; a seek to 0 has to make the same
    // picture available again, not just reset the position.
    EXPECT_TRUE(readAt(*stream, 0)) << "the picture again after a seek to its start";
}

// Where the red quarter lies in the picture as shown, after any turning or mirroring.
enum class Corner
{
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The middle of a quarter of a BGRA frame: red for the red quarter, blue for the others.
bool isRedAt(IDataVideo const& bgra, Corner corner)
{
    Zanvel::Conf::FrameInfo const info = bgra.GetFrameInfo();
    bool const right = corner == Corner::TopRight || corner == Corner::BottomRight;
    bool const bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    // Samples the centre of the quarter, far from its borders, where scaling and compression mix
    // colours. In a 640 x 480 frame, TopRight gives x = 160 + 320 = 480 and y = 120.
    unsigned const x = info.width / 4 + (right ? info.width / 2 : 0);
    unsigned const y = info.height / 4 + (bottom ? info.height / 2 : 0);
    Zanvel::Proc::VideoPlanes const planes = bgra.GetPlanes();
    // Rows are lineSize bytes apart, which may be more than width * 4. In BGRA, byte 0 of a pixel
    // is blue and byte 2 red; the limits are loose because lossy pictures do not keep pure
    // colours.
    std::uint8_t const* pixel = planes.data[0] + y * planes.lineSize[0] + x * 4;
    return pixel[2] > 160 && pixel[0] < 96;
}

// The test photos and the phone clip have their top left quarter red as stored; shown, the red
// quarter is where the orientation turns it, and the frames have the size the stream reports.
TEST(DecodingStreamVideo, FramesComeOutUpright)
{
    struct Case
    {
        char const* name;
        unsigned width;
        unsigned height;
        Corner red;
    };
    // Orientations 5 to 8 swap the sides, so 640 x 480 is expected as 480 x 640. Number 6 is shown
    // turned a quarter clockwise, which takes the stored top left to the top right. Number 5
    // mirrors along the diagonal, so red stays at the top left and only the swapped size tells it
    // from an unturned photo.
    Case const cases[] = {
        {"photo_cjpeg.jpg", 640, 480, Corner::TopLeft},
        {"photo_ffmpeg.jpg", 640, 480, Corner::TopLeft},
        {"photo_orientation_2.jpg", 640, 480, Corner::TopRight},
        {"photo_orientation_3.jpg", 640, 480, Corner::BottomRight},
        {"photo_orientation_4.jpg", 640, 480, Corner::BottomLeft},
        {"photo_orientation_5.jpg", 480, 640, Corner::TopLeft},
        {"photo_orientation_6.jpg", 480, 640, Corner::TopRight},
        {"photo_orientation_7.jpg", 480, 640, Corner::BottomRight},
        {"photo_orientation_8.jpg", 480, 640, Corner::BottomLeft},
        {"photo_thumbnail.jpg", 480, 640, Corner::TopRight},
        {"phone_portrait.mp4", 240, 320, Corner::TopRight},
    };
    Zanvel::Proc::FrameScaler scaler;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        boost::intrusive_ptr<IStreamVideo> stream = openVideo(SharedTestMedia(c.name));
        EXPECT_EQ(stream->GetFormatCodec()->GetFrameInfo().width, c.width);
        EXPECT_EQ(stream->GetFormatCodec()->GetFrameInfo().height, c.height);
        // For the photos, half a second has to find the same single picture; for the clip, it
        // checks that a later frame is turned like the first.
        for (long long time : {0LL, 500000LL}) {
            boost::intrusive_ptr<IDataVideo> const frame = readAt(*stream, time);
            ASSERT_TRUE(frame) << "at " << time;
            ASSERT_EQ(frame->GetFrameInfo().width, c.width);
            ASSERT_EQ(frame->GetFrameInfo().height, c.height);
            boost::intrusive_ptr<IDataVideo> const bgra =
                Zanvel::Proc::BgraFrames::Converted(frame, c.width, c.height, scaler);
            // All four corners are checked, so exactly one may be red; a picture red all over
            // would fail too.
            for (Corner corner : {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight})
                EXPECT_EQ(isRedAt(*bgra, corner), corner == c.red) << "corner " << static_cast<int>(corner);
        }
    }
}

// A reader that needs only a small picture gets the photo at the smallest DCT scale that still
// covers it, measured on the upright sides; a picture that cannot be shrunk so, or no wanted
// size, gives the full size. The photos have their top left quarter red as stored.
TEST(DecodingStreamVideo, PictureIsDecodedAtTheSmallestScaleThatCoversTheWantedSize)
{
    struct Case
    {
        char const* name;
        unsigned coverWidth;
        unsigned coverHeight;
        unsigned width;
        unsigned height;
        Corner red;
    };
    // The expected sizes are the full one, a half, a quarter or an eighth. For 4000 x 3000, an
    // eighth is 500 x 375 and covers 150 x 150. A quarter is 1000 x 750, which just covers 1000 x
    // 750 but is one pixel short of 1001, so that case needs a half. A cover of 5000 never
    // enlarges, and one zero side counts as no wanted size. The 640 x 480 photo at a quarter is
    // 160 x 120, too low for 150, hence 320 x 240.
    Case const cases[] = {
        {"photo_large.jpg", 0, 0, 4000, 3000, Corner::TopLeft},
        {"photo_large.jpg", 150, 150, 500, 375, Corner::TopLeft},
        {"photo_large.jpg", 1000, 750, 1000, 750, Corner::TopLeft},
        {"photo_large.jpg", 1001, 750, 2000, 1500, Corner::TopLeft},
        {"photo_large.jpg", 4000, 3000, 4000, 3000, Corner::TopLeft},
        {"photo_large.jpg", 5000, 5000, 4000, 3000, Corner::TopLeft},
        {"photo_large.jpg", 150, 0, 4000, 3000, Corner::TopLeft},
        // Shown 3000 x 4000: by the stored sides 750 x 1000 would only be covered at half size.
        {"photo_large_orientation_6.jpg", 750, 1000, 750, 1000, Corner::TopRight},
        {"photo_large_orientation_6.jpg", 150, 150, 375, 500, Corner::TopRight},
        {"photo_cjpeg.jpg", 150, 150, 320, 240, Corner::TopLeft},
    };
    Zanvel::Proc::FrameScaler scaler;
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " covering " + std::to_string(c.coverWidth) + " x "
                     + std::to_string(c.coverHeight));
        // A new stream for each case keeps the decoded pixel count checked below from including
        // earlier cases.
        boost::intrusive_ptr<IStreamVideo> const stream = openVideo(SharedTestMedia(c.name));
        stream->SetDecodingCover(c.coverWidth, c.coverHeight);
        boost::intrusive_ptr<IDataVideo> const frame = readAt(*stream, 0);
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->GetFrameInfo().width, c.width);
        ASSERT_EQ(frame->GetFrameInfo().height, c.height);
        boost::intrusive_ptr<IDataVideo> const bgra = Zanvel::Proc::BgraFrames::Converted(frame, c.width, c.height, scaler);
        for (Corner corner : {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight})
            EXPECT_EQ(isRedAt(*bgra, corner), corner == c.red) << "corner " << static_cast<int>(corner);
        // Shows that the decoder itself worked at the reduced size, once: 500 x 375 has to count
        // 187500 pixels. Decoding in full and shrinking afterwards would count 12000000.
        EXPECT_EQ(GetChild(stream->GetStatistic(), "pixelsDecoded").GetInt(), static_cast<long long>(c.width) * c.height);
    }
}

// The scale follows the reader the stream is handed to: the next one may want the full picture.
TEST(DecodingStreamVideo, ANewWantedSizeTakesEffectAtTheNextRead)
{
    boost::intrusive_ptr<IStreamVideo> const stream = openVideo(SharedTestMedia("photo_large.jpg"));
    stream->SetDecodingCover(150, 150);
    ASSERT_TRUE(readAt(*stream, 0));
    // Zero for both sides withdraws the wanted size. The seek that follows is needed because a
    // picture gives its one frame only once, and the frame may not be the small one decoded
    // before.
    stream->SetDecodingCover(0, 0);
    boost::intrusive_ptr<IDataVideo> const full = readAt(*stream, 0);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->GetFrameInfo().width, 4000u);
    EXPECT_EQ(full->GetFrameInfo().height, 3000u);
}

// A picture without DCT scales, and a video, ignore the wanted size.
TEST(DecodingStreamVideo, StreamsWithoutDctScalesIgnoreTheWantedSize)
{
    for (std::string const& path : {TestMedia::Get().png, TestMedia::Get().videoOnly}) {
        SCOPED_TRACE(path);
        boost::intrusive_ptr<IStreamVideo> const stream = openVideo(path);
        // Small enough that an eighth of the 320 x 240 video, 40 x 30, would still cover it, so a
        // stream that did reduce its frames would show it here.
        stream->SetDecodingCover(8, 8);
        boost::intrusive_ptr<IDataVideo> const frame = readAt(*stream, 0);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetFrameInfo().width, stream->GetFormatCodec()->GetFrameInfo().width);
    }
}

// H.264 in transport streams, which mark no key frames to seek to: in the open groups of
// camcorders, in packets of 188 and of 192 bytes, and with a single key frame after the first.
// After any seek, forwards or back, the first frame read is the one shown at the target.
TEST(DecodingStreamVideo, CamcorderFilesSeekToTheFrameAtTheTarget)
{
    int constexpr kCamcorderFrames = 200;
    // Long jumps both ways, with the first frame, the last one (199) and the frame right after the
    // first among the targets.
    int const targets[] = {100, 37, 0, 150, 199, 12, 75, 180, 1};
    for (char const* name : {"camcorder.ts", "camcorder.m2ts", "long_gop.ts"}) {
        SCOPED_TRACE(name);
        boost::intrusive_ptr<IStreamVideo> stream = openVideo(SharedTestMedia(name));
        for (int target : targets) {
            // Half a frame past the start keeps the target clear of frame boundaries, so the
            // rounding of stored times cannot move it to a neighbour.
            long long const time = target * kFrameDuration + kFrameDuration / 2;
            boost::intrusive_ptr<IDataVideo> const frame = readAt(*stream, time);
            ASSERT_TRUE(frame) << "no frame after a seek to frame " << target;
            EXPECT_EQ(FrameCounterOf(*frame), target);
            EXPECT_EQ(frame->GetTime(), target * kFrameDuration);
            boost::intrusive_ptr<IDataVideo> const next = stream->Read();
            if (target + 1 < kCamcorderFrames) {
                ASSERT_TRUE(next) << "after frame " << target;
                EXPECT_EQ(FrameCounterOf(*next), target + 1);
            }
        }
    }
}

TEST(DecodingStreamVideo, FileWithoutIndexFailsWithAClearError)
{
    try {
        openVideo(TestMedia::Get().truncated);
        // Reached only if opening did not throw. An exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "a file without its index opened";
    } catch (ProcException const& error) {
        // The error has to name the file, so that a message about one of many sources can be
        // traced, and to carry the method and call stack.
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
    // Declared first and so destroyed last: the folder with its files is removed only after the
    // stream reading from it is gone.
    QTemporaryDir const folder;
    MediaGenerator const generator(folder.path().toStdString());
    VideoSpec spec;
    // Puts the index ahead of the media data. With the index at the end, the cut would remove it
    // and the file would not open at all.
    spec.fastStart = true;
    spec.withAudio = false;
    std::string const whole = generator.WriteVideo("fast_start.mp4", spec);
    std::string const cut = generator.WriteTruncatedCopy(whole, "fast_start_cut.mp4", 0.5);

    // Outside the try block on purpose: the index is intact, so a failure to open is a failure of
    // the test.
    boost::intrusive_ptr<IStreamVideo> stream = openVideo(cut);
    int frames = 0;
    try {
        while (stream->Read())
            ++frames;
    } catch (ProcException const&) {
    }
    // Either way of ending is accepted; the one thing ruled out is a full count of frames from
    // half a file.
    EXPECT_LT(frames, kFrameCount);
}

// CoreManager is one instance for the whole process, so a policy set in a test would stay in force
// for later ones. The destructor takes it back, which also happens when an assertion ends the test
// early.
class CodecFactoryDecoding : public ::testing::Test
{
protected:
    ~CodecFactoryDecoding() override { core().SetDecoderPolicy(nullptr); }

    static CoreManager& core() { return *CoreManager::Instance(); }

    // Opens the source anew on each call, so every decoder gets a raw stream of its own, still at
    // its start.
    static boost::intrusive_ptr<Zanvel::Proc::IStreamRaw> rawVideo()
    {
        return Zanvel::ClientAPI::OpenSource(TestMedia::Get().videoOnly)->GetStream(0);
    }

    static std::string codecOf(Zanvel::Proc::IStreamRaw const& raw)
    {
        return GetChild(raw.GetFormatCodecBase()->GetProperties(), IFormatCodecVideo::TAG_CODEC_ID).GetString();
    }
};

// With true, GetDecoderImplementations lists only what the policy allows; with false, everything
// present. Before the policy is set, FFmpeg is listed and a created decoder really decodes frame
// 10. Afterwards the usable list is empty and creating a decoder throws ProcException instead of
// returning an empty pointer.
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
    // Switches off one implementation for one codec. The change counts for the factory once the
    // policy is handed to the core below, and the factory fetched earlier has to follow it.
    policy->SetDisabled(codec, IFormatCodecVideo::DECODER_FFMPEG_IMPL, true);
    core().SetDecoderPolicy(policy);
    EXPECT_TRUE(factory->GetDecoderImplementations(codec, true).empty());
    EXPECT_EQ(factory->GetDecoderImplementations(codec, false), ffmpeg) << "present, though not usable";
    EXPECT_THROW(factory->CreateVideoDecoder(rawVideo()), ProcException);
}

} // namespace
