#pragma once

#include "Zanvel/Conf/ChannelLayout.h"

#include <string>
#include <vector>

namespace Zanvel {
namespace Conf {

// The description of a channel layout.
struct LayoutRecord
{
    ChannelLayout layout;
    std::string name;       // display name, UTF-8, translated in the localization domain "core"
    int channelCount;
    std::string ffmpegName; // the same layout in FFmpeg's naming; empty for an unknown layout

    // The record of a layout; a value outside the table gives the record of CH_LAYOUT_UNKNOWN.
    static LayoutRecord const& Find(ChannelLayout layout);

    // Every record, CH_LAYOUT_UNKNOWN first.
    static std::vector<LayoutRecord> const& All();
};

} // namespace Conf
} // namespace Zanvel
