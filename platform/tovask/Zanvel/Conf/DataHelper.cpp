/*
 * Builds helpers that bend a codec's properties to the limits of particular encoders.
 * CreateDataHelper picks from a static table the adjustment functions whose kind and id match and
 * hands them to a DataHelper, which runs them on the property set it is given. A container kind
 * has no row here, so its helper changes nothing.
 */
#include "Zanvel/Conf/DataHelper.h"

#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/IPreset.h"
#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/RefCountImpl.h"

#include <vector>

namespace Zanvel {
namespace Conf {

namespace {

using Adjustment = void (*)(Core::Property&);

// 4:2:0 encoders take whole chroma samples only: the frame shrinks to even sides.
void makeSizeEven(Core::Property& codec)
{
    for (std::string const* key : {&IFormatCodecVideo::TAG_WIDTH, &IFormatCodecVideo::TAG_HEIGHT})
    {
        // A side that is missing or not an integer is left alone, so no size is invented for a
        // codec that has none.
        if (!ChildExists(codec, *key) || !GetChild(codec, *key).IsInt())
            continue;
        long long const side = GetChild(codec, *key).GetInt();
        // 1081 becomes 1080 and 1080 stays; 1, 0 and negative values become 2, since rounding down
        // alone would turn 1 into an empty side.
        SetChild(codec, *key).SetInt(side < 2 ? 2 : side - side % 2);
    }
}

// libopus encodes 48 kHz sound only.
void rateTo48k(Core::Property& codec)
{
    // Written without looking at the present value, unlike the size and layout adjustments, which
    // need one to start from.
    SetChild(codec, IFormatCodecAudio::TAG_SAMPLE_RATE).SetInt(48000);
}

// MP3 holds mono or stereo sound.
void atMostStereo(Core::Property& codec)
{
    std::string const& stereo = LayoutRecord::Find(CH_LAYOUT_STEREO).ffmpegName;
    if (!ChildExists(codec, IFormatCodecAudio::TAG_LAYOUT) || !GetChild(codec, IFormatCodecAudio::TAG_LAYOUT).IsString())
        return;
    std::string const& layout = GetChild(codec, IFormatCodecAudio::TAG_LAYOUT).GetString();
    if (layout != LayoutRecord::Find(CH_LAYOUT_MONO).ffmpegName && layout != stereo)
        SetChild(codec, IFormatCodecAudio::TAG_LAYOUT).SetString(stereo);
}

struct HelperRow
{
    // A reference, so a row may only be built from a string that outlives the table, not from a
    // temporary.
    std::string const& kind;
    std::string id;
    Adjustment adjust;
};

std::vector<HelperRow> const& helperRows()
{
    static std::vector<HelperRow> const rows = {
        {IPreset::KEY_FILTER_VIDEO_CODEC, "h264", makeSizeEven},
        {IPreset::KEY_FILTER_VIDEO_CODEC, "mpeg4", makeSizeEven},
        {IPreset::KEY_FILTER_VIDEO_CODEC, "vp9", makeSizeEven},
        {IPreset::KEY_FILTER_VIDEO_CODEC, "vp8", makeSizeEven},
        {IPreset::KEY_FILTER_AUDIO_CODEC, "opus", rateTo48k},
        {IPreset::KEY_FILTER_AUDIO_CODEC, "mp3", atMostStereo},
    };
    return rows;
}

class DataHelper final : public RefCounted<IDataHelper>
{
public:
    explicit DataHelper(std::vector<Adjustment> adjustments) : adjustments_(std::move(adjustments)) {}

    void Adjust(Core::Property& codec) const override
    {
        // Adjustments run in table order, so a later one sees what an earlier one wrote.
        for (Adjustment const adjust : adjustments_)
            adjust(codec);
    }

private:
    std::vector<Adjustment> const adjustments_;
};

} // namespace

boost::intrusive_ptr<IDataHelper> CreateDataHelper(std::string const& kind, std::string const& id)
{
    std::vector<Adjustment> adjustments;
    for (HelperRow const& row : helperRows())
    {
        if (row.kind == kind && row.id == id)
            adjustments.push_back(row.adjust);
    }
    return new DataHelper(std::move(adjustments));
}

} // namespace Conf
} // namespace Zanvel
