/*
 * Opens real media files through OpenSource and compares the container, streams, durations and
 * codec properties it reports with what the files are known to hold. The fixture keeps the paths
 * of the shared files and one temporary folder for the whole suite, and its helpers fetch a
 * stream's format or a single property. Other tests write files that are damaged, cut, oversized,
 * not regular or naming other files, and expect a SourceError or, for cut files, either outcome.
 * The last ones read packets, seek, and replace a file between opening it and reading it.
 */
#include "MediaGenerator.h"
#include "SharedTestMedia.h"

#include "Zanvel/ClientAPI/OpenSource.h"
#include "Zanvel/ClientAPI/SourceError.h"
#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <stdexcept>

namespace {

using Zanvel::ClientAPI::ISource;
using Zanvel::ClientAPI::OpenSource;
using Zanvel::ClientAPI::SourceError;
using Zanvel::Conf::GetChild;
using Zanvel::Conf::IFormatCodecAudio;
using Zanvel::Conf::IFormatCodecVideo;
using Zanvel::Conf::IFormatFile;
using Zanvel::Proc::IStreamRaw;

// The media files of the tests, made once per build (tests/media), and a folder of the suite's
// own for the files a test writes.
class OpenSourceTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the tests share both objects and must not
    // change the shared media files. A test that needs to alter one copies it into the folder
    // first.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        // Aggregate initialisation goes by position: the paths must stand in the order in which
        // Files declares its members, and as all are strings the compiler would not notice a swap.
        files = std::make_unique<Files>(Files{SharedTestMedia("video_audio.mp4"), SharedTestMedia("video_only.mp4"),
                                              SharedTestMedia("audio.wav"), SharedTestMedia("picture.png"),
                                              SharedTestMedia("picture.jpg"), SharedTestMedia("anamorphic.mp4"),
                                              SharedTestMedia("subtitled.mkv"), SharedTestMedia("truncated.mp4"),
                                              SharedTestMedia("encrypted.mp4"), SharedTestMedia("sound_cover.mp4")});
    }

    static void TearDownTestSuite()
    {
        // Destroying the QTemporaryDir removes the folder with everything the tests wrote. Doing
        // it here keeps it from being left to the destruction of static objects.
        files.reset();
        folder.reset();
    }

    // Only builds the path and creates nothing. The folder serves the whole suite, so each test
    // needs file names of its own: mkfifo or copy_file would fail on a name already taken.
    static std::string pathOf(std::string const& fileName) { return folder->filePath(fileName.c_str()).toStdString(); }

    static std::string formatText(ISource const& source, std::string const& tag)
    {
        return GetChild(source.GetFormatFile()->GetProperties(), tag).GetString();
    }

    // A stream of the wrong type only records a failure here and the cast may then give null, so
    // callers test the pointer with ASSERT_TRUE before they use it.
    static boost::intrusive_ptr<IFormatCodecVideo const> video(ISource const& source, int index)
    {
        auto const stream = source.GetStream(index);
        EXPECT_EQ(stream->GetMediaType(), IStreamRaw::MEDIA_TYPE_VIDEO);
        return boost::dynamic_pointer_cast<IFormatCodecVideo const>(stream->GetFormatCodecBase());
    }

    // The counterpart of video() for sound, with the same duty on the caller to test the result
    // for null.
    static boost::intrusive_ptr<IFormatCodecAudio const> audio(ISource const& source, int index)
    {
        auto const stream = source.GetStream(index);
        EXPECT_EQ(stream->GetMediaType(), IStreamRaw::MEDIA_TYPE_AUDIO);
        return boost::dynamic_pointer_cast<IFormatCodecAudio const>(stream->GetFormatCodecBase());
    }

    static std::string codecId(Zanvel::Conf::IFormatCodec const& codec)
    {
        return GetChild(codec.GetProperties(), Zanvel::Conf::IFormatCodec::TAG_CODEC_ID).GetString();
    }

    static long long integer(Zanvel::Conf::IFormatCodec const& codec, std::string const& tag)
    {
        return GetChild(codec.GetProperties(), tag).GetInt();
    }

    static bool isImage(IFormatCodecVideo const& codec)
    {
        return GetChild(codec.GetProperties(), IFormatCodecVideo::TAG_IMAGE_FLAG).GetBool();
    }

    // The order of the members is the order of the paths in SetUpTestSuite. A new file has to be
    // added at the same place in both.
    struct Files
    {
        std::string mp4;
        std::string videoOnly;
        std::string wav;
        std::string png;
        std::string jpeg;
        std::string anamorphic;
        std::string subtitled;
        std::string truncated;
        std::string encrypted;
        std::string soundWithCover;
    };

    // Static, because GoogleTest makes a new fixture object for each test. Held by pointer so that
    // the folder is created in SetUpTestSuite and not during static initialisation.
    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<Files> files;
};

std::unique_ptr<QTemporaryDir> OpenSourceTest::folder;
std::unique_ptr<OpenSourceTest::Files> OpenSourceTest::files;

TEST_F(OpenSourceTest, DescribesAVideoWithSound)
{
    auto const source = OpenSource(files->mp4);
    // FFmpeg names its demuxer for this family of containers with one comma-separated list, so the
    // whole list is expected and not just "mp4".
    EXPECT_EQ(formatText(*source, IFormatFile::TAG_CONTAINER), "mov,mp4,m4a,3gp,3g2,mj2");
    EXPECT_EQ(formatText(*source, IFormatFile::TAG_ENCRYPTION), "");
    EXPECT_EQ(GetChild(source->GetFormatFile()->GetProperties(), IFormatFile::TAG_FORMAT_FILE_SIZE).GetInt(),
              static_cast<long long>(std::filesystem::file_size(files->mp4)));
    // The sound may run a little over the 75 frames: AAC frames are 1024 samples.
    EXPECT_GE(source->GetDuration(), 3000000);
    // Durations are in microseconds: 75 frames at 25 per second make 3000000. Three seconds at
    // 48000 Hz are 144000 samples, or 140.6 AAC frames; rounded up to 141 frames they last 3.008
    // s, well inside the bound.
    EXPECT_LT(source->GetDuration(), 3100000);
    ASSERT_EQ(source->GetStreamCount(), 2);

    auto const picture = video(*source, 0);
    ASSERT_TRUE(picture);
    // The generator's encoder decides the codec: libx264 writes H.264, and with any other encoder
    // MPEG-4 Part 2 is expected.
    std::string const expectedVideoCodec = MediaGenerator::VideoEncoderName() == "libx264" ? "h264" : "mpeg4";
    EXPECT_EQ(codecId(*picture), expectedVideoCodec);
    EXPECT_GT(integer(*picture, IFormatCodecVideo::TAG_BITRATE), 0);
    EXPECT_FALSE(isImage(*picture));
    Zanvel::Conf::Ratio const fps = Zanvel::Conf::GetRatio(GetChild(picture->GetProperties(), IFormatCodecVideo::TAG_FPS));
    EXPECT_EQ(fps.num, 25);
    EXPECT_EQ(fps.den, 1);
    Zanvel::Conf::FrameInfo const frame = picture->GetFrameInfo();
    EXPECT_EQ(frame.width, 320u);
    EXPECT_EQ(frame.height, 240u);
    EXPECT_EQ(frame.aspectX, 1u);
    EXPECT_EQ(frame.aspectY, 1u);
    // Unlike the duration of the file, which may include the longer sound, the picture stream's
    // own duration is exact.
    EXPECT_EQ(source->GetStream(0)->GetDuration(), 3000000);

    auto const sound = audio(*source, 1);
    ASSERT_TRUE(sound);
    EXPECT_EQ(codecId(*sound), "aac");
    EXPECT_GT(integer(*sound, IFormatCodecAudio::TAG_BITRATE), 0);
    EXPECT_EQ(integer(*sound, IFormatCodecAudio::TAG_SAMPLE_RATE), 48000);
    EXPECT_EQ(integer(*sound, IFormatCodecAudio::TAG_FRAME_SIZE), 1024);
    EXPECT_EQ(sound->GetChannelLayout(), Zanvel::Conf::CH_LAYOUT_STEREO);
    // FFmpeg's AAC decoder gives planar floating-point samples, hence FLTP and not the packed FLT.
    EXPECT_EQ(sound->GetSampleFormat(), Zanvel::Conf::SAMPLE_FMT_FLTP);
}

// Encryption is a property of the file and no reason to refuse it: the source opens, names the
// scheme and still lists both streams.
TEST_F(OpenSourceTest, EncryptedSamplesAreReported)
{
    auto const source = OpenSource(files->encrypted);
    EXPECT_EQ(formatText(*source, IFormatFile::TAG_ENCRYPTION), "cenc");
    EXPECT_EQ(source->GetStreamCount(), 2);
}

TEST_F(OpenSourceTest, DescribesAVideoWithoutSound)
{
    auto const source = OpenSource(files->videoOnly);
    ASSERT_EQ(source->GetStreamCount(), 1);
    EXPECT_EQ(source->GetDuration(), 3000000);
    EXPECT_TRUE(video(*source, 0));
}

TEST_F(OpenSourceTest, DescribesAWaveFile)
{
    auto const source = OpenSource(files->wav);
    EXPECT_EQ(formatText(*source, IFormatFile::TAG_CONTAINER), "wav");
    EXPECT_EQ(source->GetDuration(), 3000000);
    ASSERT_EQ(source->GetStreamCount(), 1);
    auto const sound = audio(*source, 0);
    ASSERT_TRUE(sound);
    EXPECT_EQ(codecId(*sound), IFormatCodecAudio::CODEC_ID_PCM_S16LE);
    // For PCM the bit rate follows from the format: 44100 samples * 2 channels * 16 bits = 1411200
    // bits per second.
    EXPECT_EQ(integer(*sound, IFormatCodecAudio::TAG_BITRATE), 44100 * 2 * 16);
    Zanvel::Conf::SampleInfo const info = sound->GetSampleInfo();
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channelLayout, Zanvel::Conf::CH_LAYOUT_STEREO);
    EXPECT_EQ(info.sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
}

TEST_F(OpenSourceTest, PicturesAreStillImages)
{
    struct Case
    {
        std::string path;
        char const* container;
        char const* codec;
    };
    // FFmpeg's demuxers for single pictures have names ending in "_pipe". Those names show that
    // the file was not taken for a numbered sequence, which the image2 demuxer would read.
    for (Case const& picture : {Case{files->png, "png_pipe", "png"}, Case{files->jpeg, "jpeg_pipe", "mjpeg"}}) {
        SCOPED_TRACE(picture.path);
        auto const source = OpenSource(picture.path);
        EXPECT_EQ(formatText(*source, IFormatFile::TAG_CONTAINER), picture.container);
        ASSERT_EQ(source->GetStreamCount(), 1);
        auto const codec = video(*source, 0);
        ASSERT_TRUE(codec);
        EXPECT_EQ(codecId(*codec), picture.codec);
        EXPECT_TRUE(isImage(*codec));
        EXPECT_EQ(codec->GetFrameInfo().width, 64u);
        EXPECT_EQ(codec->GetFrameInfo().height, 48u);
    }
}

// Photos as cameras and tools write them are larger than FFmpeg's first look at a file, so that
// their name alone would make them a sequence of pictures.
TEST_F(OpenSourceTest, JpegPhotosOpenAsOnePicture)
{
    char const* const photos[] = {"photo_ffmpeg.jpg", "photo_cjpeg.jpg", "photo_orientation_6.jpg",
                                  "photo_thumbnail.jpg"};
    for (char const* name : photos) {
        SCOPED_TRACE(name);
        std::string const path = SharedTestMedia(name);
        // Guards the premise of the test: a photo of 2048 bytes or fewer would no longer exercise
        // the case described above, and the checks below would prove nothing.
        ASSERT_GT(std::filesystem::file_size(path), 2048u);
        auto const source = OpenSource(path);
        EXPECT_EQ(formatText(*source, IFormatFile::TAG_CONTAINER), "jpeg_pipe");
        ASSERT_EQ(source->GetStreamCount(), 1);
        auto const codec = video(*source, 0);
        ASSERT_TRUE(codec);
        EXPECT_EQ(codecId(*codec), "mjpeg");
        EXPECT_TRUE(isImage(*codec));
    }
}

// Pictures and clips stored lying are described as they are shown: a quarter turn exchanges
// the sides.
TEST_F(OpenSourceTest, StreamsReportTheSizeAsShown)
{
    struct Case
    {
        char const* name;
        unsigned width;
        unsigned height;
    };
    // EXIF orientations 6 and 8 are quarter turns, so 640 x 480 becomes 480 x 640. Orientation 3
    // is a half turn and keeps the sides as they are.
    Case const cases[] = {
        {"photo_cjpeg.jpg", 640, 480},         {"photo_orientation_3.jpg", 640, 480},
        {"photo_orientation_6.jpg", 480, 640}, {"photo_orientation_8.jpg", 480, 640},
        {"phone_portrait.mp4", 240, 320},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const source = OpenSource(SharedTestMedia(c.name));
        auto const codec = video(*source, 0);
        ASSERT_TRUE(codec);
        EXPECT_EQ(codec->GetFrameInfo().width, c.width);
        EXPECT_EQ(codec->GetFrameInfo().height, c.height);
        // Square pixels must stay square after a turn. Comparing the two terms with each other
        // accepts any ratio equal to 1:1, whether or not it is reduced.
        EXPECT_EQ(codec->GetFrameInfo().aspectX, codec->GetFrameInfo().aspectY);
    }
}

// A copy of the libjpeg photo whose frame header claims `width` x `height`.
std::string jpegClaiming(std::string const& path, std::uint16_t width, std::uint16_t height)
{
    std::ifstream in(SharedTestMedia("photo_cjpeg.jpg"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // FF C0 marks a baseline frame header. After the marker come two bytes of length and one of
    // precision, which puts the height at offsets 5 and 6 and the width at 7 and 8.
    std::size_t const frame = bytes.find("\xff\xc0");
    // Offset 8 is the last one written, so nine bytes must be there. The test for npos has to come
    // first, since npos + 9 wraps round to 8 and would pass the second one.
    if (frame == std::string::npos || frame + 9 > bytes.size())
        throw std::runtime_error("the photo has no baseline frame header");
    // JPEG stores both sides with the high byte first: 60000 is 0xEA60 and is written as EA 60.
    bytes[frame + 5] = static_cast<char>(height >> 8);
    bytes[frame + 6] = static_cast<char>(height & 0xff);
    bytes[frame + 7] = static_cast<char>(width >> 8);
    bytes[frame + 8] = static_cast<char>(width & 0xff);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Headers that claim 60000 x 60000 pixels are refused when the file opens, with the limit.
TEST_F(OpenSourceTest, PicturesBeyondTheSizeLimitAreRefused)
{
    std::string const paths[] = {SharedTestMedia("huge_header.png"), SharedTestMedia("huge_header.bmp"),
                                 jpegClaiming(pathOf("huge.jpg"), 60000, 60000)};
    for (std::string const& path : paths) {
        SCOPED_TRACE(path);
        try {
            OpenSource(path);
            // Reached only if OpenSource did not throw. ADD_FAILURE does not end the test, so the
            // remaining paths are still tried.
            ADD_FAILURE() << "opened";
        } catch (SourceError const& error) {
            // The message must tell the user which file was refused, what size it claims and what
            // the limit is.
            std::string const text = error.description();
            EXPECT_NE(text.find(path), std::string::npos) << text;
            EXPECT_NE(text.find("60000 x 60000"), std::string::npos) << text;
            EXPECT_NE(text.find("16384 pixels a side"), std::string::npos) << text;
        }
    }
}

TEST_F(OpenSourceTest, AnamorphicPixelsGiveAFourByThreePicture)
{
    auto const source = OpenSource(files->anamorphic);
    auto const codec = video(*source, 0);
    ASSERT_TRUE(codec);
    Zanvel::Conf::FrameInfo const frame = codec->GetFrameInfo();
    EXPECT_EQ(frame.width, 720u);
    EXPECT_EQ(frame.height, 576u);
    EXPECT_EQ(frame.aspectX, 16u);
    EXPECT_EQ(frame.aspectY, 15u);
    // 720 * 16 = 11520 and 576 * 15 = 8640. Their greatest common divisor is 2880, which leaves 4
    // and 3.
    unsigned const displayX = frame.width * frame.aspectX;
    unsigned const displayY = frame.height * frame.aspectY;
    unsigned const divisor = std::gcd(displayX, displayY);
    EXPECT_EQ(displayX / divisor, 4u);
    EXPECT_EQ(displayY / divisor, 3u);
}

// Stream numbers are those of the container. The subtitles at 1 are reported as another type
// without a codec format, and the sound behind them stays at 2 instead of moving up.
TEST_F(OpenSourceTest, SubtitleStreamKeepsItsNumberButIsNoTrack)
{
    auto const source = OpenSource(files->subtitled);
    EXPECT_EQ(formatText(*source, IFormatFile::TAG_CONTAINER), "matroska,webm");
    ASSERT_EQ(source->GetStreamCount(), 3);
    EXPECT_TRUE(video(*source, 0));
    EXPECT_EQ(source->GetStream(1)->GetMediaType(), IStreamRaw::MEDIA_TYPE_OTHER);
    EXPECT_FALSE(source->GetStream(1)->GetFormatCodecBase());
    EXPECT_TRUE(audio(*source, 2));
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(source->GetStream(index)->GetIndex(), index);
    // With three streams the valid numbers are 0 to 2, so the tests take the first number past
    // each end.
    EXPECT_THROW(source->GetStream(3), SourceError);
    EXPECT_THROW(source->GetStream(-1), SourceError);
}

// FFmpeg presents an embedded cover as a video stream. Here it must come out as another type
// without a codec format, or a piece of music would seem to have a picture track.
TEST_F(OpenSourceTest, CoverPictureIsNoVideo)
{
    auto const source = OpenSource(files->soundWithCover);
    ASSERT_EQ(source->GetStreamCount(), 2);
    EXPECT_TRUE(audio(*source, 0));
    EXPECT_EQ(source->GetStream(1)->GetMediaType(), IStreamRaw::MEDIA_TYPE_OTHER);
    EXPECT_FALSE(source->GetStream(1)->GetFormatCodecBase());
}

TEST_F(OpenSourceTest, DamagedFilesFailWithTheirName)
{
    std::string const garbage = pathOf("garbage.mp4");
    std::ofstream(garbage) << std::string(5000, '\x17');
    std::string const empty = pathOf("empty.wav");
    // The braces matter: with parentheses the statement would declare a stream variable named
    // empty and create no file. As it stands, a temporary creates a file of zero bytes.
    std::ofstream{empty};
    for (std::string const& path : {files->truncated, garbage, empty}) {
        try {
            OpenSource(path);
            ADD_FAILURE() << path << " opened";
        } catch (SourceError const& error) {
            EXPECT_NE(error.description().find(path), std::string::npos) << error.description();
        }
    }
}

// Cut anywhere, a file either opens with what is left or fails cleanly, and what opens can be
// read to its end.
TEST_F(OpenSourceTest, CutFilesOpenOrFailCleanly)
{
    VideoSpec indexFirst;
    // With the index at the front, a copy cut at its end can still hold the index and only lack
    // media data, so this source exercises opening a file whose packets run out.
    indexFirst.fastStart = true;
    MediaGenerator const generator(folder->path().toStdString());
    std::string const sources[] = {generator.WriteVideo("index_first.mp4", indexFirst), files->subtitled, files->wav};
    int opened = 0;
    for (std::string const& whole : sources) {
        // Takes 1, 8, 15 and so on up to 99 percent, fifteen cuts of each of the three sources.
        for (int percent = 1; percent < 100; percent += 7) {
            std::string const cut = generator.WriteTruncatedCopy(whole, "cut", percent / 100.0);
            SCOPED_TRACE(whole + " cut at " + std::to_string(percent) + "%");
            try {
                auto const source = OpenSource(cut);
                ++opened;
                for (int index = 0; index < source->GetStreamCount(); ++index) {
                    auto const reader = source->GetStream(index)->CreatePacketReader();
                    AVPacket* packet = av_packet_alloc();
                    // Ends when ReadPacket gives false. A packet of another stream would mean that
                    // the reader does not keep to the one it was made for.
                    while (reader->ReadPacket(packet))
                        EXPECT_EQ(packet->stream_index, index);
                    av_packet_free(&packet);
                }
            } catch (SourceError const&) {
            }
        }
    }
    // SourceErrors are swallowed above, so without this check the test would also pass if no cut
    // file could be opened at all.
    EXPECT_GT(opened, 0);
}

TEST_F(OpenSourceTest, OnlyRegularFilesAreOpened)
{
    // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does here.
    // A source that opened the path before looking at its type would hang the test.
    std::string const fifo = pathOf("pipe.mp4");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string const directory = pathOf("folder.mp4");
    std::filesystem::create_directory(directory);
    // The device never ends, the missing file and the empty path have nothing to open, and the
    // directory bears a media file's ending, so a name alone is not enough.
    for (std::string const& path : {fifo, directory, pathOf("missing.mp4"), std::string("/dev/zero"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(OpenSource(path), SourceError);
    }
}

TEST_F(OpenSourceTest, FormatsNamingOtherFilesAreRefused)
{
    // The files named in these lists exist and can be opened. A refusal therefore comes from the
    // format and not from a missing target.
    std::string const playlist = pathOf("list.m3u8");
    std::ofstream(playlist) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n"
                            << "#EXTINF:3.0,\n" << files->videoOnly << "\n#EXT-X-ENDLIST\n";
    std::string const concatenation = pathOf("list.ffconcat");
    std::ofstream(concatenation) << "ffconcat version 1.0\nfile '" << files->videoOnly << "'\n";
    // A numbered name makes a sequence of pictures of the files numbered alike.
    std::string const sequence = pathOf("frame%03d.png");
    std::filesystem::copy_file(files->png, sequence);
    std::string const subtitleIndex = pathOf("subtitles.idx");
    std::ofstream(subtitleIndex) << "# VobSub index file, v7 (do not modify this line!)\nsize: 720x576\n";
    // A VobSub index belongs to a file of the same name ending in .sub. It is supplied so that its
    // absence cannot be what makes the source fail.
    std::filesystem::copy_file(files->videoOnly, pathOf("subtitles.sub"));
    for (std::string const& path : {playlist, concatenation, sequence, subtitleIndex}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(OpenSource(path), SourceError);
    }
}

TEST_F(OpenSourceTest, PacketReaderReadsOneStreamAndSeeks)
{
    auto const source = OpenSource(files->mp4);
    auto const reader = source->GetStream(0)->CreatePacketReader();
    ASSERT_EQ(reader->GetStream()->index, 0);
    AVPacket* packet = av_packet_alloc();
    int count = 0;
    // The source has sound as well, so the index check shows that its packets are skipped. The
    // count must be that of the picture alone: 3 s at 25 frames make 75 packets.
    while (reader->ReadPacket(packet)) {
        EXPECT_EQ(packet->stream_index, 0);
        ++count;
    }
    EXPECT_EQ(count, 75);

    // Seeks after the reader has come to the end, so the seek must also bring it back from there.
    reader->Seek(2000000);
    ASSERT_TRUE(reader->ReadPacket(packet));
    EXPECT_TRUE(packet->flags & AV_PKT_FLAG_KEY);
    // Converts from the stream's time base to microseconds. Decoding can only begin at a key
    // frame, so the packet may lie before the target but not after it, and here by no more than a
    // second.
    long long const start = av_rescale_q(packet->pts, reader->GetStream()->time_base, AVRational{1, 1000000});
    EXPECT_LE(start, 2000000);
    EXPECT_GE(start, 1000000);
    av_packet_free(&packet);
}

TEST_F(OpenSourceTest, PacketReaderRefusesAFileThatChanged)
{
    std::string const path = pathOf("changing.wav");
    std::filesystem::copy_file(files->wav, path);
    auto const source = OpenSource(path);
    // Replaces the content after the source has described it. The reader must notice, since stream
    // 0 of the old description no longer fits the file.
    std::filesystem::copy_file(files->png, path, std::filesystem::copy_options::overwrite_existing);
    EXPECT_THROW(source->GetStream(0)->CreatePacketReader(), SourceError);
}

} // namespace
