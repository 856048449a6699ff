#pragma once

#include <string>
#include <vector>

namespace Zanvel {
namespace Conf {

// One container format of a group, with the file extensions (lower case, without a dot) it
// goes by. `demuxer` is the FFmpeg demuxer that opens it; it is empty for pictures, which Qt's
// image readers open, and for DVD structures, which the application refuses.
struct SupportedFormat
{
    std::string group;
    std::string demuxer;
    std::vector<std::string> extensions;
};

// Every supported format, grouped by IFormatFile::GROUP_* and in the order offered to the user.
std::vector<SupportedFormat> const& GetSupportedFormats();

// The extensions of a group, in table order; empty for an unknown group.
std::vector<std::string> GetSupportedFormatExtensions(std::string const& group);

// A short hint of the group's main formats for file dialogs; empty when the group has none.
std::string GetFormatExtentionTip(std::string const& group);

} // namespace Conf
} // namespace Zanvel
