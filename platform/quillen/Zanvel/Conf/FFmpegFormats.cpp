/*
 * Translates sample formats and channel layouts between the application's enums and FFmpeg, using
 * the names in the record tables as the common key. Sample formats are compared by name. Layouts
 * are compared as FFmpeg structures: the incoming layout is copied, normalised so that lone side
 * channels become back channels, and matched against each record converted by
 * ToFFmpegChannelLayout.
 */
#include "Zanvel/Conf/FFmpegFormats.h"

#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Conf/SampleFmtRecord.h"

#include <string>

namespace Zanvel {
namespace Conf {

namespace {

// FFmpeg tells surround channels at the sides from those at the back ("5.1(side)" and "5.1");
// with no channels at the back, side channels count as back channels.
void surroundAtTheBack(AVChannelLayout& layout)
{
    std::uint64_t constexpr side = AV_CH_SIDE_LEFT | AV_CH_SIDE_RIGHT;
    std::uint64_t constexpr back = AV_CH_BACK_LEFT | AV_CH_BACK_RIGHT;
    // The mask is meaningful only in native order; in a custom order the same union holds a
    // pointer.
    if (layout.order != AV_CHANNEL_ORDER_NATIVE)
        return;
    std::uint64_t const mask = layout.u.mask;
    // "5.1(side)" becomes "5.1" here, while 7.1 has both pairs and stays as it is.
    if ((mask & side) == side && (mask & back) == 0)
        av_channel_layout_from_mask(&layout, (mask & ~side) | back);
}

} // namespace

AVSampleFormat ToFFmpegSampleFormat(SampleFormats format)
{
    std::string const& name = SampleFmtRecord::Find(format).ffmpegName;
    return name.empty() ? AV_SAMPLE_FMT_NONE : av_get_sample_fmt(name.c_str());
}

SampleFormats SampleFormatFromFFmpeg(AVSampleFormat format)
{
    // FFmpeg returns null for AV_SAMPLE_FMT_NONE and for values it does not know, and a null
    // pointer must not reach the string comparison below.
    char const* name = av_get_sample_fmt_name(format);
    if (!name)
        return SAMPLE_FMT_NONE;
    for (SampleFmtRecord const& record : SampleFmtRecord::All()) {
        if (record.ffmpegName == name)
            return record.format;
    }
    return SAMPLE_FMT_NONE;
}

AVChannelLayout ToFFmpegChannelLayout(ChannelLayout layout)
{
    AVChannelLayout result = {};
    std::string const& name = LayoutRecord::Find(layout).ffmpegName;
    if (name.empty() || av_channel_layout_from_string(&result, name.c_str()) < 0)
        return AVChannelLayout{};
    return result;
}

ChannelLayout ChannelLayoutFromFFmpeg(AVChannelLayout const& layout)
{
    AVChannelLayout ordered = {};
    // A bare count of 2 channels becomes stereo, for example. A count for which FFmpeg has no
    // default stays unspecified.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&ordered, layout.nb_channels);
    else if (av_channel_layout_copy(&ordered, &layout) < 0)
        return CH_LAYOUT_UNKNOWN;
    surroundAtTheBack(ordered);

    ChannelLayout found = CH_LAYOUT_UNKNOWN;
    for (LayoutRecord const& record : LayoutRecord::All()) {
        AVChannelLayout const candidate = ToFFmpegChannelLayout(record.layout);
        // Names that are empty or that FFmpeg cannot parse give a candidate of 0 channels, which
        // is passed over. Only 0 means equal; a difference is positive and an error negative.
        if (candidate.nb_channels > 0 && av_channel_layout_compare(&candidate, &ordered) == 0) {
            found = record.layout;
            break;
        }
    }
    // The copy of a custom-order layout owns an allocated channel map, so the loop above leaves by
    // break, not by return, to reach this release.
    av_channel_layout_uninit(&ordered);
    return found;
}

} // namespace Conf
} // namespace Zanvel
