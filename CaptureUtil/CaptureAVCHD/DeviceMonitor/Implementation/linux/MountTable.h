#pragma once

#include "Export.h"

#include <string>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

// Reads a mount table in the form of /proc/self/mountinfo.
class CAMVEX_EXPORT MountTable
{
public:
    explicit MountTable(std::string path);

    std::string const& path() const;
    // The mount point of the first line for device major:minor, its escapes (\040 for a space)
    // decoded; empty when the device is not mounted or the table cannot be read.
    std::string mountPointOf(unsigned major, unsigned minor) const;

    // A field of the table with its octal escapes decoded.
    static std::string decodeField(std::string const& field);

private:
    std::string const m_path;
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
