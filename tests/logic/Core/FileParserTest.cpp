/*
 * Runs the file parser on real media files and compares the format, size, length and tracks it
 * reports with known values. The parser comes from the executor factory through its creator
 * interface, and execute() has to run before the getters hold anything. Files that cannot be read
 * are expected to give empty results instead of an exception. The display aspect is also tested by
 * itself, through a static function that needs no file, with zero sides and with values near the
 * integer limits.
 */
#include "ExecutorTestMedia.h"

#include "Core/ExecutorFactory.h"
#include "Core/FileParserImpl.h"

#include "Zanvel/ClientAPI/OpenSource.h"
#include "Zanvel/Conf/ChannelLayout.h"
#include "Zanvel/Conf/SampleFormats.h"

#include <gtest/gtest.h>

#include <QDir>

#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using Core::FileParserImpl;

// The factory ends with this call, so the returned parser has to work without it. The caller owns
// the parser, which has already been executed.
std::unique_ptr<Media::FileParser> parse(std::string const& path)
{
    Core::ExecutorFactory factory;
    Media::ICreatorFileParser& creator = factory;
    std::unique_ptr<Media::FileParser> parser(creator.CreateFileParser(PathOf(path)));
    parser->execute();
    return parser;
}

// Keeps the order of the list, so a comparison with the expected numbers checks count and order as
// well.
std::vector<int> indicesOf(QList<Media::File::Track::Video> const& tracks)
{
    std::vector<int> indices;
    for (Media::File::Track::Video const& track : tracks)
        indices.push_back(track.index);
    return indices;
}

std::vector<int> indicesOf(QList<Media::File::Track::Audio> const& tracks)
{
    std::vector<int> indices;
    for (Media::File::Track::Audio const& track : tracks)
        indices.push_back(track.index);
    return indices;
}

TEST(FileParser, ReportsTheFactsAndTracksOfAVideoWithSound)
{
    std::string const& path = ExecutorTestMedia::Get().mp4WithAudio;
    std::unique_ptr<Media::FileParser> const parser = parse(path);

    EXPECT_EQ(parser->fileFormat(), "mov,mp4,m4a,3gp,3g2,mj2");
    EXPECT_EQ(parser->fileSize(), static_cast<long long>(std::filesystem::file_size(path)));
    // The expected length comes from the file itself. The integer division below drops the
    // remainder: 3018666 microseconds would be 3018 milliseconds.
    long long const sourceDuration = Zanvel::ClientAPI::OpenSource(path)->GetDuration();
    EXPECT_EQ(parser->fileLength(), sourceDuration / 1000) << "microseconds truncated to milliseconds";

    ASSERT_EQ(parser->videoTracks().size(), 1);
    Media::File::Track::Video const& video = parser->videoTracks().front();
    // The parser works from a path alone, so its tracks do not point at a file object.
    EXPECT_EQ(video.file, nullptr);
    EXPECT_EQ(video.index, 0);
    // The codec name follows the encoder that the media generator used, so both outcomes are
    // valid.
    EXPECT_EQ(video.codecId, MediaGenerator::VideoEncoderName() == "libx264" ? "h264" : "mpeg4");
    EXPECT_GT(video.bitrate, 0);
    EXPECT_FALSE(video.isImage);
    EXPECT_EQ(video.width, 320);
    EXPECT_EQ(video.height, 240);
    EXPECT_EQ(video.frameRateN, kFrameRate);
    EXPECT_EQ(video.frameRateD, 1);
    // 320x240 divided by the common divisor 80 is 4:3.
    EXPECT_EQ(video.aspectX, 4);
    EXPECT_EQ(video.aspectY, 3);
    EXPECT_EQ(video.resizeMode, Media::Video::Letterbox);
    EXPECT_FALSE(video.forExport);

    ASSERT_EQ(parser->audioTracks().size(), 1);
    Media::File::Track::Audio const& audio = parser->audioTracks().front();
    EXPECT_EQ(audio.file, nullptr);
    EXPECT_EQ(audio.index, 1);
    EXPECT_EQ(audio.codecId, "aac");
    EXPECT_GT(audio.bitrate, 0);
    EXPECT_EQ(audio.channelLayout, Zanvel::Conf::CH_LAYOUT_STEREO);
    EXPECT_EQ(audio.sampleRate, 48000);
    EXPECT_EQ(audio.sampleFormat, Zanvel::Conf::SAMPLE_FMT_FLTP);
}

TEST(FileParser, AWaveFileHasOneAudioTrackOnly)
{
    std::unique_ptr<Media::FileParser> const parser = parse(ExecutorTestMedia::Get().wav);
    EXPECT_EQ(parser->fileFormat(), "wav");
    EXPECT_EQ(parser->fileLength(), 3000);
    EXPECT_TRUE(parser->videoTracks().isEmpty());
    ASSERT_EQ(parser->audioTracks().size(), 1);
    Media::File::Track::Audio const& audio = parser->audioTracks().front();
    EXPECT_EQ(audio.index, 0);
    EXPECT_EQ(audio.codecId, "pcm_s16le");
    // Uncompressed sound: samples per second times two channels times 16 bits is 1411200 bits per
    // second.
    EXPECT_EQ(audio.bitrate, 44100 * 2 * 16);
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
}

// Tracks keep the number of their stream in the file; streams that are neither video nor
// audio (subtitles, cover pictures) are passed over.
TEST(FileParser, TracksKeepTheirStreamNumbers)
{
    ExecutorTestMedia const& media = ExecutorTestMedia::Get();
    struct Case
    {
        std::string path;
        std::string format;
        // The expected stream numbers, in list order. The subtitled file gives {0} and {2}: stream
        // 1 is passed over and the gap stays.
        std::vector<int> video;
        std::vector<int> audio;
        // Compared for each video track found, so it has no effect where the video list is empty.
        bool isImage;
    };
    std::vector<Case> const cases = {
        {media.mp4WithAudio, "mov,mp4,m4a,3gp,3g2,mj2", {0}, {1}, false},
        {media.subtitled, "matroska,webm", {0}, {2}, false},
        {media.soundWithCover, "mov,mp4,m4a,3gp,3g2,mj2", {}, {0}, false},
        {media.wav, "wav", {}, {0}, false},
        {media.png, "png_pipe", {0}, {}, true},
        {media.jpeg, "jpeg_pipe", {0}, {}, true},
        // Photos of tens of kilobytes, as cameras and tools write them.
        {SharedTestMedia("photo_ffmpeg.jpg"), "jpeg_pipe", {0}, {}, true},
        {SharedTestMedia("photo_cjpeg.jpg"), "jpeg_pipe", {0}, {}, true},
        {SharedTestMedia("phone_portrait.mp4"), "mov,mp4,m4a,3gp,3g2,mj2", {0}, {1}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<Media::FileParser> const parser = parse(c.path);
        EXPECT_EQ(parser->fileFormat(), c.format);
        EXPECT_EQ(indicesOf(parser->videoTracks()), c.video);
        EXPECT_EQ(indicesOf(parser->audioTracks()), c.audio);
        for (Media::File::Track::Video const& video : parser->videoTracks())
            EXPECT_EQ(video.isImage, c.isImage);
    }
}

TEST(FileParser, VideoTracksCarryTheDisplayAspectOfTheirPicture)
{
    ExecutorTestMedia const& media = ExecutorTestMedia::Get();
    struct Case
    {
        std::string path;
        int width, height, aspectX, aspectY;
    };
    // 720x576 with pixels of 16:15 is 11520:8640, and both divided by 2880 give 4:3. For the
    // turned pictures the width and height are expected as shown, not as stored, so 480x640 gives
    // 3:4.
    std::vector<Case> const cases = {
        {media.anamorphic, 720, 576, 4, 3}, // pixels of 16:15
        {media.fullHd, 1920, 1080, 16, 9},
        {media.png, 64, 48, 4, 3},
        // Stored lying, shown upright.
        {SharedTestMedia("photo_orientation_6.jpg"), 480, 640, 3, 4},
        {SharedTestMedia("phone_portrait.mp4"), 240, 320, 3, 4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<Media::FileParser> const parser = parse(c.path);
        // front() needs an element. A wrong count ends the whole test here, so the remaining cases
        // do not run.
        ASSERT_EQ(parser->videoTracks().size(), 1);
        Media::File::Track::Video const& video = parser->videoTracks().front();
        EXPECT_EQ(video.width, c.width);
        EXPECT_EQ(video.height, c.height);
        EXPECT_EQ(video.aspectX, c.aspectX);
        EXPECT_EQ(video.aspectY, c.aspectY);
    }
}

// Whatever cannot be read, or may not be read, gives a parser with nothing, which the media
// controller turns into a failed file.
TEST(FileParser, UnreadableFilesGiveNothing)
{
    ExecutorTestMedia const& media = ExecutorTestMedia::Get();
    // Not all of these are damaged files: one is a folder, and one is a device whose data never
    // ends, so the parser has to give up on it without reading to an end.
    std::string const cases[] = {media.truncated, media.notMedia, media.encrypted, media.missing,
                                 media.folder, std::string(), std::string("/dev/zero")};
    for (std::string const& path : cases) {
        SCOPED_TRACE(path);
        std::unique_ptr<Media::FileParser> const parser = parse(path);
        // Zero even where the file exists and has bytes: a failed parse gives no partial facts.
        EXPECT_EQ(parser->fileSize(), 0);
        EXPECT_EQ(parser->fileLength(), 0);
        EXPECT_EQ(parser->fileFormat(), "");
        EXPECT_TRUE(parser->videoTracks().isEmpty());
        EXPECT_TRUE(parser->audioTracks().isEmpty());
    }
}

TEST(FileParserDisplayAspect, IsTheFrameSizeTimesThePixelAspectInLowestTerms)
{
    struct Case
    {
        // The initialisers below give width, height, then the two terms of the pixel aspect.
        Zanvel::Conf::FrameInfo frame;
        int x, y;
    };
    // 1440x1080 with pixels of 4:3 is 5760:3240, which divides by 360 to 16:9. If one side is
    // zero, the common divisor is the other side, which becomes 1. If both are zero the divisor is
    // zero too, so 0:0 has to come out without dividing by it.
    std::vector<Case> const cases = {
        {{720, 576, 16, 15}, 4, 3},
        {{1920, 1080, 1, 1}, 16, 9},
        {{1440, 1080, 4, 3}, 16, 9},
        {{720, 480, 8, 9}, 4, 3},
        {{7, 5, 1, 1}, 7, 5},       // already in lowest terms
        {{1, 1, 1, 1}, 1, 1},
        {{0, 1080, 1, 1}, 0, 1},    // no width: gcd(0, b) is b
        {{0, 1, 1, 1}, 0, 1},
        {{1920, 0, 1, 1}, 1, 0},
        {{0, 0, 1, 1}, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height) + " at "
                     + std::to_string(c.frame.aspectX) + ":" + std::to_string(c.frame.aspectY));
        FileParserImpl::Aspect const aspect = FileParserImpl::displayAspect(c.frame);
        EXPECT_EQ(aspect.x, c.x);
        EXPECT_EQ(aspect.y, c.y);
    }
}

// Pixel aspects come from the file: products past 32 bits keep their ratio instead of wrapping,
// and a ratio beyond what ints can hold comes out as the most extreme one they can.
TEST(FileParserDisplayAspect, ExtremePixelAspectsStayPositiveAndClose)
{
    // UINT_MAX squared lies just below 2^64, so it fits an unsigned 64-bit product but not a
    // signed one, and the two terms have no common divisor to bring them into int range. In the
    // last case 65536 * 65537 would wrap to 65536 in 32 bits and give 1:1 instead of 65537:1.
    std::vector<Zanvel::Conf::FrameInfo> const representable = {
        {UINT_MAX, UINT_MAX - 2, UINT_MAX, UINT_MAX - 4},
        {4000000, 3000000, INT_MAX, INT_MAX - 18},
        {65536, 65536, 65537, 1},
    };
    for (Zanvel::Conf::FrameInfo const& frame : representable) {
        SCOPED_TRACE(std::to_string(frame.width) + "x" + std::to_string(frame.height));
        FileParserImpl::Aspect const aspect = FileParserImpl::displayAspect(frame);
        ASSERT_GT(aspect.x, 0);
        // Also keeps the division below from having a zero divisor.
        ASSERT_GT(aspect.y, 0);
        // The terms may have been rounded to fit an int, so only the ratio is compared, to one
        // part in a million.
        double const exact = (double(frame.width) * frame.aspectX) / (double(frame.height) * frame.aspectY);
        EXPECT_NEAR(double(aspect.x) / aspect.y / exact, 1.0, 1e-6);
    }

    // The true ratio is about 1.17e13 to 1, far more than an int holds. The smaller term ends at 1
    // and the larger has to stay big and positive; its exact value is left open.
    FileParserImpl::Aspect const wide = FileParserImpl::displayAspect({16384, 3, INT_MAX, 1});
    EXPECT_GT(wide.x, 1000000);
    EXPECT_EQ(wide.y, 1);
    FileParserImpl::Aspect const tall = FileParserImpl::displayAspect({3, 16384, 1, INT_MAX});
    EXPECT_EQ(tall.x, 1);
    EXPECT_GT(tall.y, 1000000);
}

} // namespace
