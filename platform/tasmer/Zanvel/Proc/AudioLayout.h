#pragma once

#include "Zanvel/Conf/FFmpegFormats.h"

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

} // namespace Proc
} // namespace Zanvel
