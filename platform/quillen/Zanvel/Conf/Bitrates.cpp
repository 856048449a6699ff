/*
 * Works out bit rates in bits per second: a default for video from frame size and rate, and the
 * lowest and highest settings for audio. The audio side branches on the codec id: PCM is computed
 * from sample rate and channels, the other known codecs come from a fixed table. Missing or
 * unusable values lead to 0 instead of an error, except that an unknown channel layout counts as
 * stereo.
 */
#include "Zanvel/Conf/Bitrates.h"

#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Conf/Properties.h"

#include <vector>

namespace Zanvel {
namespace Conf {

namespace {

struct AudioBitrateRow
{
    std::string codecId;
    long long minimum;
    long long maximum;
};

// Per codec, the range of stereo bit rates the encoders take.
std::vector<AudioBitrateRow> const& audioBitrateRows()
{
    static std::vector<AudioBitrateRow> const rows = {
        {"aac", 32000, 320000},
        {"mp3", 32000, 320000},
        {"opus", 6000, 256000},
        {"vorbis", 45000, 320000},
    };
    return rows;
}

long long bitrateIntChild(Core::Property const& tree, std::string const& key)
{
    // A child that is there but holds no integer counts as 0, just like a missing one.
    return ChildExists(tree, key) && GetChild(tree, key).IsInt() ? GetChild(tree, key).GetInt() : 0;
}

int bitrateChannelCount(Core::Property const& audioCodec)
{
    if (!ChildExists(audioCodec, IFormatCodecAudio::TAG_LAYOUT) || !GetChild(audioCodec, IFormatCodecAudio::TAG_LAYOUT).IsString())
        return 2;
    std::string const& name = GetChild(audioCodec, IFormatCodecAudio::TAG_LAYOUT).GetString();
    for (LayoutRecord const& record : LayoutRecord::All())
    {
        // Records without an FFmpeg name are skipped, so that an empty layout in the description
        // matches none of them and falls through to stereo.
        if (!record.ffmpegName.empty() && record.ffmpegName == name)
            return record.channelCount;
    }
    return 2;
}

long long bitrateOfPcm(Core::Property const& audioCodec)
{
    // 48000 samples per second in stereo give 48000 * 2 * 16 = 1536000. A missing sample rate
    // makes the whole product 0, which callers read as unknown.
    return bitrateIntChild(audioCodec, IFormatCodecAudio::TAG_SAMPLE_RATE) * bitrateChannelCount(audioCodec) * 16;
}

long long audioBitrate(Core::Property const& audioCodec, bool maximum)
{
    if (!ChildExists(audioCodec, IFormatCodec::TAG_CODEC_ID) || !GetChild(audioCodec, IFormatCodec::TAG_CODEC_ID).IsString())
        return 0;
    std::string const& codecId = GetChild(audioCodec, IFormatCodec::TAG_CODEC_ID).GetString();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // PCM has one possible rate, hence the same answer for minimum and maximum.
    if (codecId.rfind("pcm_", 0) == 0)
        return bitrateOfPcm(audioCodec);
    for (AudioBitrateRow const& row : audioBitrateRows())
    {
        if (row.codecId == codecId)
            return maximum ? row.maximum : row.minimum;
    }
    return 0;
}

} // namespace

long long GetDefaultVideoBitrate(IFormatCodecVideo const& codec)
{
    FrameInfo const frame = codec.GetFrameInfo();
    Core::Property const& properties = codec.GetProperties();
    if (!ChildExists(properties, IFormatCodecVideo::TAG_FPS))
        return 0;
    Ratio const rate = GetRatio(GetChild(properties, IFormatCodecVideo::TAG_FPS));
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    // The long double factor comes first so that the whole product is computed in floating point;
    // width * height on its own would be 32-bit and could wrap. For 1280 x 720 at 30000/1001 the
    // result is about 2762037 bits, which the next line cuts down to 2762000.
    long double const bits = 0.1L * frame.width * frame.height * rate.num / rate.den;
    return static_cast<long long>(bits / 1000) * 1000;
}

long long GetMinBitrate(Core::Property const& audioCodec)
{
    return audioBitrate(audioCodec, false);
}

long long GetMaxBitrate(Core::Property const& audioCodec)
{
    return audioBitrate(audioCodec, true);
}

} // namespace Conf
} // namespace Zanvel
