#pragma once

#include "Zanvel/Conf/ChannelLayout.h"
#include "Zanvel/Conf/SampleFormats.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace Zanvel {
namespace Conf {

// Our sample formats and channel layouts in FFmpeg's terms and back, through the FFmpeg names
// of the SampleFmtRecord and LayoutRecord tables. What a table lacks maps to none or unknown.

AVSampleFormat ToFFmpegSampleFormat(SampleFormats format);
SampleFormats SampleFormatFromFFmpeg(AVSampleFormat format);

// A native-order layout, which owns no memory; CH_LAYOUT_UNKNOWN gives a layout of 0 channels.
AVChannelLayout ToFFmpegChannelLayout(ChannelLayout layout);
// A layout of unspecified order (FFmpeg knows only the channel count) counts as FFmpeg's
// default layout for that count.
ChannelLayout ChannelLayoutFromFFmpeg(AVChannelLayout const& layout);

} // namespace Conf
} // namespace Zanvel
