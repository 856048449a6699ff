/*
 * These tests check the codec descriptions, which keep their values in a property tree, and the
 * conversions between this library's sample formats and channel layouts and FFmpeg's. Setters and
 * SetChild write into the tree, while getters such as GetFrameInfo and GetSampleInfo turn it into
 * plain structs and replace unusable values with defaults. The conversion tests walk the record
 * tables and go to FFmpeg's value and back, so a new record is covered as soon as it is in its
 * table.
 */
#include "Zanvel/Conf/FFmpegFormats.h"
#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Conf/SampleFmtRecord.h"
#include "Zanvel/Exception.h"

#include <gtest/gtest.h>

namespace {

using namespace Zanvel::Conf;

TEST(CodecDescriptionTest, NewVideoDescriptionHasNoCodecAndSquarePixels)
{
    auto const codec = IFormatCodecVideo::Create();
    Zanvel::Core::Property const& properties = codec->GetProperties();
    EXPECT_EQ(properties.GetName(), IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO);
    // The codec id is missing, not empty. ChildExists is needed to ask for it, since GetChild
    // throws on a missing child.
    EXPECT_FALSE(ChildExists(properties, IFormatCodec::TAG_CODEC_ID));
    EXPECT_FALSE(GetChild(properties, IFormatCodecVideo::TAG_IMAGE_FLAG).GetBool());
    EXPECT_EQ(GetChild(properties, IFormatCodec::TAG_BITRATE).GetInt(), 0);
    Ratio const fps = GetRatio(GetChild(properties, IFormatCodecVideo::TAG_FPS));
    EXPECT_EQ(fps.num, 25);
    EXPECT_EQ(fps.den, 1);
    FrameInfo const frame = codec->GetFrameInfo();
    EXPECT_EQ(frame.width, 0u);
    EXPECT_EQ(frame.height, 0u);
    EXPECT_EQ(frame.aspectX, 1u);
    EXPECT_EQ(frame.aspectY, 1u);
    EXPECT_EQ(IFormatFile::Create()->GetProperties().GetName(), IFormatFile::TAG_FORMAT_FILE);
}

TEST(CodecDescriptionTest, UnusablePixelAspectReadsAsSquare)
{
    struct Case
    {
        long long aspectX;
        long long aspectY;
        unsigned expectedX;
        unsigned expectedY;
    };
    // One bad side makes the whole ratio square: 4 to 2^40 reads as 1:1, not 4:1. 2^40 is there
    // because it fits the stored 64-bit integer but not a 32-bit unsigned field.
    Case const cases[] = {{16, 15, 16, 15}, {0, 1, 1, 1}, {1, 0, 1, 1}, {-4, 3, 1, 1}, {4, 1LL << 40, 1, 1}};
    for (Case const& c : cases) {
        auto const codec = IFormatCodecVideo::Create();
        // Written straight into the tree, because the unsigned fields of FrameInfo could not carry
        // a value like -4.
        SetChild(codec->GetProperties(), IFormatCodecVideo::TAG_ASPECTX).SetInt(c.aspectX);
        SetChild(codec->GetProperties(), IFormatCodecVideo::TAG_ASPECTY).SetInt(c.aspectY);
        FrameInfo const frame = codec->GetFrameInfo();
        EXPECT_EQ(frame.aspectX, c.expectedX) << c.aspectX << ":" << c.aspectY;
        EXPECT_EQ(frame.aspectY, c.expectedY) << c.aspectX << ":" << c.aspectY;
    }
    auto const negativeSize = IFormatCodecVideo::Create();
    SetChild(negativeSize->GetProperties(), IFormatCodecVideo::TAG_WIDTH).SetInt(-720);
    // A plain conversion to 32-bit unsigned would turn -720 into 4294966576.
    EXPECT_EQ(negativeSize->GetFrameInfo().width, 0u);
}

TEST(CodecDescriptionTest, CloneIsIndependent)
{
    auto const original = IFormatCodecVideo::Create();
    original->SetFrameInfo(FrameInfo{720, 576, 16, 15});
    // Only the copy is changed from here on, so the original must still show 720 and 25 fps.
    auto const copy = original->Clone();
    copy->SetFrameRate(30000, 1001);
    // The aspect is left out and so becomes 1:1, replacing the 16:15 that came with the clone.
    copy->SetFrameInfo(FrameInfo{1920, 1080});
    EXPECT_EQ(original->GetFrameInfo().width, 720u);
    EXPECT_EQ(GetRatio(GetChild(original->GetProperties(), IFormatCodecVideo::TAG_FPS)).num, 25);
    EXPECT_EQ(copy->GetFrameInfo().aspectX, 1u);
    EXPECT_EQ(GetRatio(GetChild(copy->GetProperties(), IFormatCodecVideo::TAG_FPS)).den, 1001);
}

TEST(CodecDescriptionTest, MissingPropertyThrows)
{
    auto const codec = IFormatCodecVideo::Create();
    // A new description has no codec id, so this child is missing.
    EXPECT_THROW(GetChild(codec->GetProperties(), IFormatCodec::TAG_CODEC_ID), Zanvel::Exception);
    EXPECT_THROW(GetRatio(GetChild(codec->GetProperties(), IFormatCodecVideo::TAG_WIDTH)), Zanvel::Exception);
}

TEST(CodecDescriptionTest, AudioLayoutAndFormatRoundTrip)
{
    auto const codec = IFormatCodecAudio::Create();
    EXPECT_EQ(codec->GetChannelLayout(), CH_LAYOUT_UNKNOWN);
    EXPECT_EQ(codec->GetSampleFormat(), SAMPLE_FMT_NONE);
    // One description is used for the whole table, so each set must fully replace the value before
    // it.
    for (LayoutRecord const& record : LayoutRecord::All()) {
        codec->SetChannelLayout(record.layout);
        EXPECT_EQ(codec->GetChannelLayout(), record.layout) << record.name;
    }
    for (SampleFmtRecord const& record : SampleFmtRecord::All()) {
        codec->SetSampleFormat(record.format);
        EXPECT_EQ(codec->GetSampleFormat(), record.format) << record.ffmpegName;
    }
    // A layout name without a match reads as unknown and does not throw.
    SetChild(codec->GetProperties(), IFormatCodecAudio::TAG_LAYOUT).SetString("22.2");
    SetChild(codec->GetProperties(), IFormatCodecAudio::TAG_SAMPLE_RATE).SetInt(-48000);
    SampleInfo const info = codec->GetSampleInfo();
    EXPECT_EQ(info.channelLayout, CH_LAYOUT_UNKNOWN);
    EXPECT_EQ(info.sampleRate, 0);
    // Left over from the last round of the loop above, so this line depends on the planar 64-bit
    // format being the last record in the table.
    EXPECT_EQ(info.sampleFormat, SAMPLE_FMT_S64P);
}

TEST(FFmpegFormatsTest, SampleFormatsMatchFFmpegs)
{
    for (SampleFmtRecord const& record : SampleFmtRecord::All()) {
        SCOPED_TRACE(record.ffmpegName);
        AVSampleFormat const format = ToFFmpegSampleFormat(record.format);
        EXPECT_EQ(SampleFormatFromFFmpeg(format), record.format);
        // The record for no format has no FFmpeg sample size or planar flag to compare, so only
        // its mapping is checked.
        if (record.format == SAMPLE_FMT_NONE) {
            EXPECT_EQ(format, AV_SAMPLE_FMT_NONE);
            continue;
        }
        // FFmpeg counts bytes and the record counts bits: a 16-bit format gives 2 * 8 = 16.
        EXPECT_EQ(av_get_bytes_per_sample(format) * 8, record.bitsPerSample);
        EXPECT_EQ(av_sample_fmt_is_planar(format) != 0, record.planar);
    }
    // A value outside the table yields the record for no format, so callers get a usable record
    // back.
    EXPECT_EQ(SampleFmtRecord::Find(static_cast<SampleFormats>(99)).format, SAMPLE_FMT_NONE);
}

TEST(FFmpegFormatsTest, ChannelLayoutsMatchFFmpegs)
{
    for (LayoutRecord const& record : LayoutRecord::All()) {
        SCOPED_TRACE(record.name);
        AVChannelLayout const layout = ToFFmpegChannelLayout(record.layout);
        // Two layouts that mapped to the same FFmpeg layout would fail here, as only one of them
        // could come back.
        EXPECT_EQ(ChannelLayoutFromFFmpeg(layout), record.layout);
        EXPECT_EQ(layout.nb_channels, record.channelCount);
    }
}

TEST(FFmpegFormatsTest, LayoutsFFmpegNamesOtherwise)
{
    struct Case
    {
        char const* ffmpegName;
        ChannelLayout expected;
    };
    // Side and back variants of a layout count as the same. The speakers matter and not just their
    // number: 3.0 and 2.1 both have three channels, but only the one with FL, FR and LFE is
    // recognised.
    Case const cases[] = {{"5.1(side)", CH_LAYOUT_5POINT1}, {"5.0(side)", CH_LAYOUT_5POINT0},
                          {"quad(side)", CH_LAYOUT_QUAD},   {"3.0", CH_LAYOUT_UNKNOWN},
                          {"7.1(wide)", CH_LAYOUT_UNKNOWN}, {"FL+FR+LFE", CH_LAYOUT_2POINT1}};
    for (Case const& c : cases) {
        AVChannelLayout layout = {};
        ASSERT_EQ(av_channel_layout_from_string(&layout, c.ffmpegName), 0) << c.ffmpegName;
        EXPECT_EQ(ChannelLayoutFromFFmpeg(layout), c.expected) << c.ffmpegName;
        // A layout in custom order owns an allocated channel map, which this frees.
        av_channel_layout_uninit(&layout);
    }
    // Only the count known: FFmpeg's default layout for that count.
    AVChannelLayout unspecified = {};
    // In this order a layout has a channel count but no speaker positions, so the count is all the
    // conversion can go by.
    unspecified.order = AV_CHANNEL_ORDER_UNSPEC;
    for (int const channels : {1, 2}) {
        unspecified.nb_channels = channels;
        EXPECT_EQ(ChannelLayoutFromFFmpeg(unspecified), channels == 1 ? CH_LAYOUT_MONO : CH_LAYOUT_STEREO);
    }
}

} // namespace
