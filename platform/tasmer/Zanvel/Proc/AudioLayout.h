#pragma once

#include "Zanvel/Conf/FFmpegFormats.h"
#include "Zanvel/Conf/SampleInfo.h"

namespace Zanvel {
namespace Proc {

// FFmpeg's layout for blocks of `channelCount` channels said to be in `layout`. A layout that
// says nothing of its channels, or another count than the blocks have, counts as FFmpeg's
// default layout for the count.
inline AVChannelLayout LayoutForChannels(Conf::ChannelLayout layout, int channelCount)
{
    AVChannelLayout result = Conf::ToFFmpegChannelLayout(layout);
    if (result.nb_channels != channelCount)
        av_channel_layout_default(&result, channelCount);
    return result;
}

// Whether blocks described by `a` and `b` hold samples of the same format, rate and layout.
inline bool SameSampleInfo(Conf::SampleInfo const& a, Conf::SampleInfo const& b)
{
    return a.sampleFormat == b.sampleFormat && a.channelLayout == b.channelLayout && a.sampleRate == b.sampleRate;
}

} // namespace Proc
} // namespace Zanvel
