/*
 * Creates and copies audio stream descriptions and gives typed access to their property tree.
 * Layout and sample format are stored as FFmpeg names, not as enum numbers; the setters take the
 * name from the record tables and the getters search the same tables for it. GetSampleInfo
 * combines both getters with the sample rate.
 */
#include "Zanvel/Conf/IFormatCodecAudio.h"

#include "Zanvel/Conf/FormatDescription.h"
#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Conf/SampleFmtRecord.h"

#include <algorithm>
#include <limits>

namespace Zanvel {
namespace Conf {

namespace {

// Makes a missing child read as an empty name, so the getters need no separate case for it.
std::string readString(Core::Property const& tree, std::string const& key)
{
    return ChildExists(tree, key) ? GetChild(tree, key).GetString() : std::string();
}

} // namespace

// Gives the new tree a child for rate, bit rate, frame size, layout and sample format, with 0 or
// the unknown enum value in each. The codec id and codec name are not set, so readers have to
// check for them before use.
boost::intrusive_ptr<IFormatCodecAudio> IFormatCodecAudio::Create()
{
    boost::intrusive_ptr<IFormatCodecAudio> codec =
        new FormatDescription<IFormatCodecAudio>(Core::Property(TAG_FORMAT_CODEC_AUDIO));
    Core::Property& properties = codec->GetProperties();
    SetChild(properties, TAG_BITRATE).SetInt(0);
    SetChild(properties, TAG_SAMPLE_RATE).SetInt(0);
    SetChild(properties, TAG_FRAME_SIZE).SetInt(0);
    codec->SetChannelLayout(CH_LAYOUT_UNKNOWN);
    codec->SetSampleFormat(SAMPLE_FMT_NONE);
    return codec;
}

boost::intrusive_ptr<IFormatCodecAudio> IFormatCodecAudio::Clone() const
{
    return new FormatDescription<IFormatCodecAudio>(GetProperties());
}

ChannelLayout IFormatCodecAudio::GetChannelLayout() const
{
    std::string const name = readString(GetProperties(), TAG_LAYOUT);
    std::vector<LayoutRecord> const& records = LayoutRecord::All();
    // The first record with the same name wins, so two layouts sharing an FFmpeg name would both
    // read back as the earlier one. The comparison is exact, including upper and lower case.
    auto const found = std::find_if(records.begin(), records.end(),
                                    [&name](LayoutRecord const& record) { return record.ffmpegName == name; });
    return found == records.end() ? CH_LAYOUT_UNKNOWN : found->layout;
}

void IFormatCodecAudio::SetChannelLayout(ChannelLayout layout)
{
    // Whatever name the table gives is written, replacing the earlier one. A layout reads back
    // unchanged only if its name is unique in the table.
    SetChild(GetProperties(), TAG_LAYOUT).SetString(LayoutRecord::Find(layout).ffmpegName);
}

SampleFormats IFormatCodecAudio::GetSampleFormat() const
{
    std::string const name = readString(GetProperties(), TAG_SAMPLE_FORMAT);
    std::vector<SampleFmtRecord> const& records = SampleFmtRecord::All();
    // Works like the layout lookup: a name that no record carries gives SAMPLE_FMT_NONE, not an
    // error.
    auto const found = std::find_if(records.begin(), records.end(),
                                    [&name](SampleFmtRecord const& record) { return record.ffmpegName == name; });
    return found == records.end() ? SAMPLE_FMT_NONE : found->format;
}

void IFormatCodecAudio::SetSampleFormat(SampleFormats format)
{
    SetChild(GetProperties(), TAG_SAMPLE_FORMAT).SetString(SampleFmtRecord::Find(format).ffmpegName);
}

SampleInfo IFormatCodecAudio::GetSampleInfo() const
{
    Core::Property const& properties = GetProperties();
    long long rate = ChildExists(properties, TAG_SAMPLE_RATE) ? GetChild(properties, TAG_SAMPLE_RATE).GetInt() : 0;
    // The tree holds wider integers than SampleInfo takes. A rate of 3000000000 is above the
    // 32-bit limit of 2147483647 and would not survive the cast below, so it becomes 0, as a
    // negative one does.
    if (rate < 0 || rate > std::numeric_limits<std::int32_t>::max())
        rate = 0;
    return SampleInfo().Init(GetSampleFormat(), static_cast<std::int32_t>(rate), GetChannelLayout());
}

} // namespace Conf
} // namespace Zanvel
