/*
 * Finds where a block device is mounted by scanning a mount table, which is opened afresh at each
 * lookup so that new mounts are seen.
 */
#include "DeviceMonitor/Implementation/linux/MountTable.h"

#include <fstream>
#include <sstream>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

MountTable::MountTable(std::string path) : m_path(std::move(path)) {}

std::string const& MountTable::path() const
{
    return m_path;
}

std::string MountTable::mountPointOf(unsigned major, unsigned minor) const
{
    std::ifstream table(m_path);
    // Device numbers are compared as text, so major 8 and minor 17 look for "8:17".
    std::string const wanted = std::to_string(major) + ":" + std::to_string(minor);
    for (std::string line; std::getline(table, line);) {
        // mount id, parent id, major:minor, root, mount point, ...
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        if (fields >> id >> parent >> device >> root >> mountPoint && device == wanted)
            return decodeField(mountPoint);
    }
    return {};
}

std::string MountTable::decodeField(std::string const& field)
{
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape is a backslash with three octal digits. In "a\040b" i is 1 and the first other
        // character is at 5, which is i + 4, so 040 becomes character 32 and i moves on to b. A
        // backslash without three such digits is copied as it stands.
        bool const escape = field[i] == '\\' && i + 4 <= field.size() &&
                            field.find_first_not_of("01234567", i + 1) >= i + 4;
        if (escape) {
            decoded += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
