/*
 * Runs the video decoder on test files and checks its two results: the decoded stream, and the
 * previews looked up by position. Positions and lengths are in milliseconds, while the streams
 * count in microseconds, so the tests convert by 1000. Frames are recognised by the number drawn
 * into their pixels. A decoder either opens a stream from a path and an index, or is given one and
 * only cuts previews from it; in both cases the results are read after execute().
 */
#include "ExecutorTestMedia.h"
#include "LogCapture.h"

#include "Core/ExecutorFactory.h"
#include "Media/VideoDecoder.h"

#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IStreamVideo;

// In microseconds: 40000 at 25 frames per second.
long long constexpr kFrameDuration = 1000000 / kFrameRate;

// With the default null stream the decoder has to open the path itself. The factory ends with this
// call, so the returned decoder must not depend on it.
std::unique_ptr<Media::VideoDecoder> decode(std::string const& path, int index, std::set<long long> const& positions,
                                            long long length, boost::intrusive_ptr<IStreamVideo> const& stream = nullptr)
{
    Core::ExecutorFactory factory;
    Media::ICreatorVideoDecoder& creator = factory;
    std::unique_ptr<Media::VideoDecoder> decoder(
        creator.CreateVideoDecoder(PathOf(path), index, stream, positions, length));
    decoder->execute();
    return decoder;
}

// The seek is requested and then carried out before the read. The result is null where the stream
// has no frame at that time.
boost::intrusive_ptr<IDataVideo> readAt(IStreamVideo& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    return stream.Read();
}

long long framesDecodedBy(IStreamVideo const& stream)
{
    return Zanvel::Conf::GetChild(stream.GetStatistic(), "framesDecoded").GetInt();
}

// The counters of the frames of one preview stream; a preview shows one frame once.
std::vector<int> countersOf(IStreamVideo& preview)
{
    std::vector<int> counters;
    // A null frame marks the end of the stream and ends the loop.
    while (boost::intrusive_ptr<IDataVideo> frame = preview.Read())
        counters.push_back(FrameCounterOf(*frame));
    return counters;
}

TEST(VideoDecoder, DecodedStreamEndsAtTheFileLength)
{
    // Shorter than the 3 s file, so the stream has to be cut: 2000 * 25 / 1000 is 50 frames,
    // numbered 0 to 49, the last ending at 2000000 microseconds.
    long long const length = 2000;
    std::unique_ptr<Media::VideoDecoder> const decoder = decode(ExecutorTestMedia::Get().mp4WithAudio, 0, {}, length);
    boost::intrusive_ptr<IStreamVideo> const stream = decoder->streamDecoded();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetDuration(), length * 1000);

    int count = 0;
    long long end = 0;
    while (boost::intrusive_ptr<IDataVideo> frame = stream->Read()) {
        EXPECT_EQ(FrameCounterOf(*frame), count);
        end = frame->GetTime() + frame->GetDuration();
        ++count;
    }
    EXPECT_EQ(count, length * kFrameRate / 1000);
    EXPECT_EQ(end, length * 1000);
    EXPECT_TRUE(decoder->previewPositions().empty());
}

TEST(VideoDecoder, DecodedStreamSeeksExactly)
{
    std::unique_ptr<Media::VideoDecoder> const decoder = decode(ExecutorTestMedia::Get().mp4WithAudio, 0, {}, 3000);
    // A plain reference is enough, because the decoder holds the stream for the whole test.
    IStreamVideo& stream = *decoder->streamDecoded();
    struct Case
    {
        long long time;
        int frame;
    };
    // A frame covers the time from its start up to the start of the next. 1234000 / 40000 is
    // 30.85, so frame 30 is shown, and 519999 is one microsecond before frame 13. The times go
    // back as well as forward.
    for (Case const& c : std::vector<Case>{{1234000, 30}, {0, 0}, {2999999, 74}, {25 * kFrameDuration, 25},
                                           {13 * kFrameDuration - 1, 12}}) {
        boost::intrusive_ptr<IDataVideo> const frame = readAt(stream, c.time);
        ASSERT_TRUE(frame) << "at " << c.time;
        EXPECT_EQ(FrameCounterOf(*frame), c.frame) << "at " << c.time;
    }
    EXPECT_FALSE(readAt(stream, 3000000)) << "nothing at the length";
}

TEST(VideoDecoder, MakesOneSmallPreviewShowingTheFrameAtEachPosition)
{
    std::set<long long> const positions = {0, 1000, 2960};
    std::unique_ptr<Media::VideoDecoder> const decoder =
        decode(ExecutorTestMedia::Get().mp4WithAudio, 0, positions, 3000);
    ASSERT_TRUE(decoder->streamDecoded());
    EXPECT_EQ(decoder->previewPositions(), positions);

    std::set<IStreamVideo const*> distinct;
    for (long long position : positions) {
        SCOPED_TRACE(position);
        boost::intrusive_ptr<IStreamVideo> const preview = decoder->streamPreview(position);
        ASSERT_TRUE(preview);
        distinct.insert(preview.get());
        // The 4:3 picture fits the 114 x 114 box with its aspect kept.
        Zanvel::Conf::FrameInfo const info = preview->GetFormatCodec()->GetFrameInfo();
        EXPECT_EQ(info.width, 114u);
        // 114 * 240 / 320 is 85.5, which comes out as 86.
        EXPECT_EQ(info.height, 86u);
        // The positions 0, 1000 and 2960 fall on frames 0, 25 and 74. Comparing the whole list
        // also checks that the preview holds one frame only.
        EXPECT_EQ(countersOf(*preview), std::vector<int>{static_cast<int>(position * kFrameRate / 1000)});
    }
    // Moving pictures get a stream for each position, unlike a still image, whose positions share
    // one.
    EXPECT_EQ(distinct.size(), positions.size());
    EXPECT_EQ(decoder->streamDecoded()->GetPosition(), 0) << "the stream is released for its pool";
}

TEST(VideoDecoder, PositionWithoutFrameKeepsAnEmptyPreview)
{
    // Has to exist before decode(), which executes the decoder, to catch what is logged there.
    LogCapture log;
    std::unique_ptr<Media::VideoDecoder> const decoder =
        decode(ExecutorTestMedia::Get().mp4WithAudio, 0, {1000, 5000}, 3000);
    // 5000 lies past the length of 3000. The position was asked for, so it has an entry, but with
    // a null stream.
    EXPECT_FALSE(decoder->streamPreview(5000));
    ASSERT_TRUE(decoder->streamPreview(1000));
    EXPECT_EQ(countersOf(*decoder->streamPreview(1000)), std::vector<int>{25});
    std::vector<std::string> const errors = log.texts(google::GLOG_ERROR);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Can not read frame for preview stream."), 1);
}

TEST(VideoDecoder, StillImageIsDecodedOnceAndSharesOnePreview)
{
    std::set<long long> const positions = {0, 1000, 5000};
    // The length of 0 puts no position out of reach for a still image: even 5000 gets the preview.
    std::unique_ptr<Media::VideoDecoder> const decoder = decode(ExecutorTestMedia::Get().png, 0, positions, 0);
    boost::intrusive_ptr<IStreamVideo> const decoded = decoder->streamDecoded();
    ASSERT_TRUE(decoded);
    // The preview has been made by now too, so making it did not decode the picture a second time.
    EXPECT_EQ(framesDecodedBy(*decoded), 1);

    boost::intrusive_ptr<IStreamVideo> const preview = decoder->streamPreview(0);
    ASSERT_TRUE(preview);
    for (long long position : positions)
        EXPECT_EQ(decoder->streamPreview(position), preview) << position;
    EXPECT_EQ(preview->GetFormatCodec()->GetFrameInfo().width, 114u);
    EXPECT_EQ(countersOf(*preview), std::vector<int>{7});
}

TEST(VideoDecoder, PictureLargerThan4096IsScaledToThePreviewSize)
{
    std::unique_ptr<Media::VideoDecoder> const decoder = decode(ExecutorTestMedia::Get().widePng, 0, {0}, 0);
    boost::intrusive_ptr<IStreamVideo> const preview = decoder->streamPreview(0);
    ASSERT_TRUE(preview);
    boost::intrusive_ptr<IDataVideo> const frame = preview->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFrameInfo().width, 114u);
    // 114 * 200 / 4400 is about 5.18, which comes out as 5.
    EXPECT_EQ(frame->GetFrameInfo().height, 5u);
}

TEST(VideoDecoder, PositionNotAskedForHasNoPreview)
{
    std::unique_ptr<Media::VideoDecoder> const decoder =
        decode(ExecutorTestMedia::Get().mp4WithAudio, 0, {1000}, 3000);
    EXPECT_THROW(decoder->streamPreview(0), std::out_of_range);
    // The lookup takes the exact position, not the nearest one, so one millisecond beside 1000
    // already throws.
    EXPECT_THROW(decoder->streamPreview(999), std::out_of_range);
}

// The media controller cuts new previews out of a stream it pools: no path, no index.
TEST(VideoDecoder, GivenStreamIsKeptAndOnlyCutIntoPreviews)
{
    // The decoder is a temporary that ends with this statement; the pointer taken from it keeps
    // the stream alive.
    boost::intrusive_ptr<IStreamVideo> const pooled =
        decode(ExecutorTestMedia::Get().mp4WithAudio, 0, {}, 3000)->streamDecoded();
    ASSERT_TRUE(pooled);

    std::unique_ptr<Media::VideoDecoder> const decoder = decode("", -1, {2000}, 3000, pooled);
    EXPECT_EQ(decoder->streamDecoded(), pooled);
    ASSERT_TRUE(decoder->streamPreview(2000));
    // 2000 * 25 / 1000 is frame 50.
    EXPECT_EQ(countersOf(*decoder->streamPreview(2000)), std::vector<int>{50});
    EXPECT_EQ(pooled->GetPosition(), 0) << "released again for its pool";
}

TEST(VideoDecoder, FailedDecodingGivesANullStreamAndEmptyPreviews)
{
    ExecutorTestMedia const& media = ExecutorTestMedia::Get();
    struct Case
    {
        std::string path;
        int index;
    };
    // The file with sound has streams 0 and 1 only, and stream 1 is its audio, so index 1 is of
    // the wrong kind and index 2 does not exist. An index of -1 fails when no stream is given.
    std::vector<Case> const cases = {
        {media.notMedia, 0}, {media.missing, 0}, {media.truncated, 0}, {media.mp4WithAudio, 1}, // sound
        {media.mp4WithAudio, 2}, {media.mp4WithAudio, -1}, {"", -1},
    };
    std::set<long long> const positions = {0, 1000};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path + " stream " + std::to_string(c.index));
        std::unique_ptr<Media::VideoDecoder> const decoder = decode(c.path, c.index, positions, 3000);
        EXPECT_FALSE(decoder->streamDecoded());
        // The positions remain as keys after a failure, so looking one up gives null and does not
        // throw.
        EXPECT_EQ(decoder->previewPositions(), positions);
        for (long long position : positions)
            EXPECT_FALSE(decoder->streamPreview(position));
    }
}

} // namespace
