// The configuration library names codecs, containers and channel layouts as FFmpeg does; these
// tests ask FFmpeg whether it knows each name.
#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Conf/LayoutRecord.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

using Zanvel::Conf::IFormatCodecAudio;
using Zanvel::Conf::IFormatCodecVideo;
using Zanvel::Conf::LayoutRecord;

TEST(MediaNames, CodecIdsAreFfmpegCodecsOfTheirKind)
{
    struct Codec
    {
        // Refers to the library's own string, so no copy is made; the array must not outlive the
        // constants it names.
        std::string const& id;
        AVMediaType type;
    };
    Codec const codecs[] = {
        {IFormatCodecVideo::CODEC_ID_H264, AVMEDIA_TYPE_VIDEO},
        {IFormatCodecVideo::CODEC_ID_MPEG2VIDEO, AVMEDIA_TYPE_VIDEO},
        {IFormatCodecVideo::CODEC_ID_VC1, AVMEDIA_TYPE_VIDEO},
        {IFormatCodecVideo::CODEC_ID_WMV3, AVMEDIA_TYPE_VIDEO},
        {IFormatCodecVideo::CODEC_ID_VP6F, AVMEDIA_TYPE_VIDEO},
        {IFormatCodecVideo::CODEC_ID_ANSI, AVMEDIA_TYPE_VIDEO},
        {IFormatCodecAudio::CODEC_ID_PCM_S16LE, AVMEDIA_TYPE_AUDIO},
        {IFormatCodecAudio::CODEC_ID_AAC, AVMEDIA_TYPE_AUDIO},
    };
    for (Codec const& codec : codecs) {
        AVCodecDescriptor const* descriptor = avcodec_descriptor_get_by_name(codec.id.c_str());
        // Stops the test on an unknown name, because the next check reads through the descriptor.
        // The id is printed to show which row failed.
        ASSERT_NE(descriptor, nullptr) << codec.id;
        EXPECT_EQ(descriptor->type, codec.type) << codec.id;
    }
}

TEST(MediaNames, OutputFormatsAreFfmpegMuxers)
{
    // FFmpeg gets the short name alone, with null for file name and MIME type, so a match cannot
    // come from a file extension. A null result means that the linked FFmpeg has no such muxer.
    for (std::string const& format : {Zanvel::Conf::IFormatFile::FORMAT_WAV, Zanvel::Conf::IFormatFile::FORMAT_MP4})
        EXPECT_NE(av_guess_format(format.c_str(), nullptr, nullptr), nullptr) << format;
}

TEST(MediaNames, EveryKnownLayoutHasItsChannelCountInFfmpeg)
{
    for (LayoutRecord const& record : LayoutRecord::All()) {
        // The unknown layout is the answer for numbers that match nothing, so there is no FFmpeg
        // layout to compare it with.
        if (record.layout == Zanvel::Conf::CH_LAYOUT_UNKNOWN)
            continue;
        AVChannelLayout layout{};
        // FFmpeg returns 0 when it understood the name and a negative error otherwise. The count
        // is compared only after success, as the layout is not filled in before.
        ASSERT_EQ(av_channel_layout_from_string(&layout, record.ffmpegName.c_str()), 0) << record.ffmpegName;
        EXPECT_EQ(layout.nb_channels, record.channelCount) << record.ffmpegName;
        // Releases what a custom channel order may have allocated; each pass starts again from a
        // zeroed layout.
        av_channel_layout_uninit(&layout);
    }
}

TEST(MediaNames, LayoutsAreFoundByTheirStoredNumbers)
{
    // Plain numbers are used here instead of the enum names, so renumbering the enum fails this
    // test: 1 must stay a one-channel layout and 2 stereo.
    EXPECT_EQ(LayoutRecord::Find(Zanvel::Conf::ChannelLayout(1)).channelCount, 1);
    EXPECT_EQ(LayoutRecord::Find(Zanvel::Conf::ChannelLayout(2)).name, "Stereo");
    EXPECT_EQ(LayoutRecord::Find(Zanvel::Conf::ChannelLayout(2)).channelCount, 2);
    EXPECT_EQ(LayoutRecord::Find(Zanvel::Conf::ChannelLayout(99)).layout, Zanvel::Conf::CH_LAYOUT_UNKNOWN)
        << "a number from a damaged project file finds the unknown layout";
}
