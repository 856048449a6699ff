#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

// What the detector needs to know of one udev device.
struct UdevDeviceInfo
{
    // "add", "remove", "change"...; empty for an enumerated device.
    std::string action;
    std::string subsystem;
    std::string devtype;
    std::string syspath;
    std::string sysname;
    // The device number of a block device.
    unsigned major = 0;
    unsigned minor = 0;
    // Udev properties (ID_FS_LABEL) and sysfs attributes (product, bcdDevice, partition) that
    // the device has.
    std::map<std::string, std::string> properties;
    std::map<std::string, std::string> sysattrs;
};

// Where the detector's udev events come from: a udev monitor of USB devices and partitions, or
// a script in tests.
class IUdevEvents
{
public:
    virtual ~IUdevEvents() = default;

    // A descriptor that is readable while an event waits; -1 when there is none.
    virtual int fd() const = 0;
    // The next waiting event, without blocking; none when none waits.
    virtual std::optional<UdevDeviceInfo> receive() = 0;
    // The USB devices (usb_device) present now.
    virtual std::vector<UdevDeviceInfo> enumerateUsbDevices() = 0;
    // The partitions of the block devices below the device at `syspath`.
    virtual std::vector<UdevDeviceInfo> partitionsBelow(std::string const& syspath) = 0;
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
