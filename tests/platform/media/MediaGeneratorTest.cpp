/*
 * These tests generate media files in a temporary folder, decode them with plain FFmpeg calls and
 * compare the content with what was asked for. decodeFile opens a file, feeds the packets of its
 * best stream to the decoder and lets takeFrames collect the results in a Decoded. Video frames
 * are turned into RGB and reduced to the number drawn in them, while 16-bit audio is reduced to
 * its first channel. Comparing whole lists of numbers reveals lost, repeated and reordered frames
 * alike.
 */
#include "MediaGenerator.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// What a plain FFmpeg decode of a file's best stream of one type gives.
struct Decoded
{
    std::vector<int> counters;               // video: the frame counter of each frame, in order
    std::vector<std::int16_t> firstChannel;  // audio: the samples of the first channel (s16 only)
    int sampleRate = 0;
};

void decodeVideoFrame(AVFrame const* frame, Decoded& decoded)
{
    SwsContext* scaler = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                        frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr);
    // ASSERT leaves only this function. The caller goes on with the next frame, and the list of
    // counters ends up one short.
    ASSERT_NE(scaler, nullptr);
    // Rows are packed without padding, 3 bytes a pixel, and the same stride is used to write and
    // to read the picture.
    int const stride = frame->width * 3;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(stride) * frame->height);
    std::uint8_t* planes[1] = {rgb.data()};
    int strides[1] = {stride};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(scaler);
    decoded.counters.push_back(ReadFrameCounter(rgb.data(), frame->width, frame->height, stride));
}

void takeFrames(AVCodecContext* codec, AVFrame* frame, Decoded& decoded)
{
    // One packet may yield no frame, one or several, so this takes frames until the decoder has
    // none ready.
    while (avcodec_receive_frame(codec, frame) == 0) {
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            decodeVideoFrame(frame, decoded);
        } else if (frame->format == AV_SAMPLE_FMT_S16) {
            auto const* samples = reinterpret_cast<std::int16_t const*>(frame->data[0]);
            // The samples of all channels are interleaved, so the first channel of a stereo frame
            // is at 0, 2, 4 and so on.
            for (int i = 0; i < frame->nb_samples; ++i)
                decoded.firstChannel.push_back(samples[i * frame->ch_layout.nb_channels]);
        }
        av_frame_unref(frame);
    }
}

Decoded decodeFile(std::string const& path, AVMediaType type)
{
    Decoded decoded;
    AVFormatContext* format = nullptr;
    // On failure FFmpeg leaves the pointer null, which the check below uses to return an empty
    // result.
    EXPECT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0) << path;
    if (!format)
        return decoded;
    EXPECT_GE(avformat_find_stream_info(format, nullptr), 0);
    AVCodec const* decoder = nullptr;
    int const index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    EXPECT_GE(index, 0) << path;
    if (index >= 0) {
        AVCodecContext* codec = avcodec_alloc_context3(decoder);
        // The decoder needs the stream's parameters before it is opened.
        avcodec_parameters_to_context(codec, format->streams[index]->codecpar);
        EXPECT_EQ(avcodec_open2(codec, decoder, nullptr), 0);
        decoded.sampleRate = codec->sample_rate;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(codec, packet) == 0)
                takeFrames(codec, frame, decoded);
            // Each packet read holds a reference that must be dropped, also when it belongs to
            // another stream.
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input has ended. Frames it still holds back
        // come out only now; without this the last ones could be missing.
        avcodec_send_packet(codec, nullptr);
        takeFrames(codec, frame, decoded);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }
    avformat_close_input(&format);
    return decoded;
}

// Gives 0 up to count - 1, so 3 gives 0, 1, 2, and 0 gives an empty list.
std::vector<int> numbersUpTo(int count)
{
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(i);
    return numbers;
}

class MediaGeneratorTest : public ::testing::Test
{
protected:
    // Declared before the generator, whose initialiser uses its path. The folder and the files in
    // it are removed when the test ends.
    QTemporaryDir folder;
    MediaGenerator generator{folder.path().toStdString()};
};

TEST_F(MediaGeneratorTest, VideoFramesCarryTheirNumbers)
{
    EXPECT_EQ(decodeFile(generator.Mp4WithAudio(), AVMEDIA_TYPE_VIDEO).counters, numbersUpTo(75));
    EXPECT_EQ(decodeFile(generator.VideoOnlyMp4(), AVMEDIA_TYPE_VIDEO).counters, numbersUpTo(75));
    EXPECT_EQ(decodeFile(generator.AnamorphicMp4(), AVMEDIA_TYPE_VIDEO).counters, numbersUpTo(10));
    EXPECT_EQ(decodeFile(generator.WithSubtitleMkv(), AVMEDIA_TYPE_VIDEO).counters, numbersUpTo(75));
}

TEST_F(MediaGeneratorTest, LargeCountersSurviveCompression)
{
    VideoSpec spec;
    spec.frameCount = 3;
    spec.withAudio = false;
    std::string const path = generator.WriteVideo("small.mp4", spec);
    EXPECT_EQ(decodeFile(path, AVMEDIA_TYPE_VIDEO).counters, numbersUpTo(3));
}

TEST_F(MediaGeneratorTest, PicturesCarryTheirNumber)
{
    // FFmpeg reads a still picture as a video stream of one frame, so the same decoding path
    // serves here.
    EXPECT_EQ(decodeFile(generator.Png(), AVMEDIA_TYPE_VIDEO).counters, std::vector<int>{0});
    EXPECT_EQ(decodeFile(generator.Jpeg(), AVMEDIA_TYPE_VIDEO).counters, std::vector<int>{0});
    // The number differs from its own bits read backwards, 0xC3A5, so a reversed reading would be
    // noticed.
    std::string const numbered = generator.WriteImage("numbered.png", ImageFormat::Png, 80, 60, 0xA5C3);
    EXPECT_EQ(decodeFile(numbered, AVMEDIA_TYPE_VIDEO).counters, std::vector<int>{0xA5C3});
}

TEST_F(MediaGeneratorTest, ClicksStartOnTheirSamples)
{
    Decoded const decoded = decodeFile(generator.AudioWav(), AVMEDIA_TYPE_AUDIO);
    ASSERT_EQ(decoded.sampleRate, 44100);
    // Three seconds at 44100 samples a second, 132300 in all.
    ASSERT_EQ(decoded.firstChannel.size(), 3u * 44100u);
    std::vector<std::size_t> clickStarts;
    for (std::size_t i = 0; i < decoded.firstChannel.size(); ++i) {
        bool const loud = decoded.firstChannel[i] > 16000;
        // A click starts where a loud sample follows a quiet one. The test for 0 comes first
        // because i - 1 would wrap around on an unsigned index.
        if (loud && (i == 0 || decoded.firstChannel[i - 1] <= 16000))
            clickStarts.push_back(i);
    }
    // One click every half second: 44100 / 2 = 22050 samples apart, the last at 2.5 seconds.
    EXPECT_EQ(clickStarts, (std::vector<std::size_t>{0, 22050, 44100, 66150, 88200, 110250}));
}

TEST_F(MediaGeneratorTest, TruncatedCopyKeepsTheStartOfTheFile)
{
    std::string const whole = generator.Mp4WithAudio();
    std::string const half = generator.WriteTruncatedCopy(whole, "half.mp4", 0.5);
    // The deleter closes the file on every way out, also when the ASSERT below ends the test
    // early.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> wholeFile(std::fopen(whole.c_str(), "rb"), std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> halfFile(std::fopen(half.c_str(), "rb"), std::fclose);
    ASSERT_TRUE(wholeFile && halfFile);
    std::fseek(wholeFile.get(), 0, SEEK_END);
    std::fseek(halfFile.get(), 0, SEEK_END);
    // The integer division rounds down, so for an odd size the copy must have the smaller half.
    EXPECT_EQ(std::ftell(halfFile.get()), std::ftell(wholeFile.get()) / 2);
}

TEST(FrameCounterTest, GreyPictureIsUnreadable)
{
    // Every byte is mid-grey, neither dark nor bright, so the reader must report that it found no
    // number instead of returning one.
    std::vector<std::uint8_t> grey(64 * 48 * 3, 128);
    EXPECT_EQ(ReadFrameCounter(grey.data(), 64, 48, 64 * 3), kFrameCounterUnreadable);
    // The same buffer passed as a 4 by 4 picture, of which only the first 48 bytes belong to it.
    EXPECT_EQ(ReadFrameCounter(grey.data(), 4, 4, 4 * 3), kFrameCounterUnreadable);
}

} // namespace
