#pragma once

namespace Zanvel {
namespace Conf {

// Channel layouts as the application stores them (settings, project files). The numbers are
// ours and fixed; LayoutRecord maps each to FFmpeg by name.
enum ChannelLayout : int
{
    CH_LAYOUT_UNKNOWN = 0,
    CH_LAYOUT_MONO = 1,
    CH_LAYOUT_STEREO = 2,
    CH_LAYOUT_2POINT1 = 3,
    CH_LAYOUT_QUAD = 4,
    CH_LAYOUT_5POINT0 = 5,
    CH_LAYOUT_5POINT1 = 6,
    CH_LAYOUT_7POINT1 = 7,
};

} // namespace Conf
} // namespace Zanvel
