/*
 * Uses libudev to listen for USB device and partition events, to list the USB devices present and
 * to find the partitions below one of them. Each udev device is copied into a plain UdevDeviceInfo
 * and released at once, so callers have no libudev objects to free. Create returns an object only
 * when its monitor is listening; otherwise it logs, frees what it took and returns null.
 */
#include "DeviceMonitor/Implementation/linux/UdevEvents.h"

#include <glog/logging.h>
#include <libudev.h>
#include <sys/sysmacros.h>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

namespace {

// libudev gives null for a value the device lacks, and a std::string must not be built from null.
std::string udevText(char const* text)
{
    return text ? std::string(text) : std::string();
}

UdevDeviceInfo infoOfUdevDevice(udev_device* device)
{
    UdevDeviceInfo info;
    info.action = udevText(udev_device_get_action(device));
    info.subsystem = udevText(udev_device_get_subsystem(device));
    info.devtype = udevText(udev_device_get_devtype(device));
    info.syspath = udevText(udev_device_get_syspath(device));
    info.sysname = udevText(udev_device_get_sysname(device));
    // A device without a device node has number 0, which gives major 0 and minor 0.
    dev_t const number = udev_device_get_devnum(device);
    info.major = major(number);
    info.minor = minor(number);
    if (char const* label = udev_device_get_property_value(device, "ID_FS_LABEL"))
        info.properties["ID_FS_LABEL"] = label;
    // Only attributes that the device has get an entry, so look keys up without assuming they
    // exist. The values are copied because the strings belong to the udev device.
    for (char const* attribute : {"product", "manufacturer", "serial", "bcdDevice", "partition"}) {
        if (char const* value = udev_device_get_sysattr_value(device, attribute))
            info.sysattrs[attribute] = value;
    }
    return info;
}

// The devices an enumeration found, each as its info.
std::vector<UdevDeviceInfo> scanUdevEnumeration(udev* context, udev_enumerate* enumeration)
{
    std::vector<UdevDeviceInfo> result;
    if (udev_enumerate_scan_devices(enumeration) < 0)
        return result;
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
    {
        // The enumeration holds only syspaths. A device unplugged since the scan can no longer be
        // opened and is skipped.
        if (udev_device* device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry))) {
            result.push_back(infoOfUdevDevice(device));
            udev_device_unref(device);
        }
    }
    return result;
}

} // namespace

std::unique_ptr<UdevEvents> UdevEvents::Create()
{
    udev* const context = udev_new();
    if (!context) {
        LOG(ERROR) << "Could not reach udev; no USB camcorders are detected.";
        return nullptr;
    }
    // The name "udev" selects events sent after udev has processed its rules, so that properties
    // such as ID_FS_LABEL are filled in.
    udev_monitor* const monitor = udev_monitor_new_from_netlink(context, "udev");
    // An event passes when it matches either filter. Both are added before receiving is enabled,
    // so no other events get queued, and the chain stops at the first step that fails.
    bool const listening = monitor && udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") >= 0 &&
                           udev_monitor_filter_add_match_subsystem_devtype(monitor, "block", "partition") >= 0 &&
                           udev_monitor_enable_receiving(monitor) >= 0;
    if (!listening) {
        LOG(ERROR) << "Could not listen to udev events; no USB camcorders are detected.";
        if (monitor)
            udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::unique_ptr<UdevEvents>(new UdevEvents(context, monitor));
}

UdevEvents::UdevEvents(udev* context, udev_monitor* monitor) : m_udev(context), m_monitor(monitor) {}

UdevEvents::~UdevEvents()
{
    udev_monitor_unref(m_monitor);
    udev_unref(m_udev);
}

int UdevEvents::fd() const
{
    // The descriptor belongs to the monitor: callers may wait on it but must not close it.
    return udev_monitor_get_fd(m_monitor);
}

std::optional<UdevDeviceInfo> UdevEvents::receive()
{
    udev_device* const device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return std::nullopt;
    // Copied before the unref, which frees the strings the info is made from.
    UdevDeviceInfo info = infoOfUdevDevice(device);
    udev_device_unref(device);
    return info;
}

std::vector<UdevDeviceInfo> UdevEvents::enumerateUsbDevices()
{
    std::vector<UdevDeviceInfo> result;
    if (udev_enumerate* const enumeration = udev_enumerate_new(m_udev)) {
        // The two matches narrow each other: the subsystem alone would also return the interfaces
        // of each USB device.
        udev_enumerate_add_match_subsystem(enumeration, "usb");
        udev_enumerate_add_match_property(enumeration, "DEVTYPE", "usb_device");
        result = scanUdevEnumeration(m_udev, enumeration);
        udev_enumerate_unref(enumeration);
    }
    return result;
}

std::vector<UdevDeviceInfo> UdevEvents::partitionsBelow(std::string const& syspath)
{
    std::vector<UdevDeviceInfo> result;
    // A device that is already gone cannot be opened by its syspath and yields an empty list.
    udev_device* const parent = udev_device_new_from_syspath(m_udev, syspath.c_str());
    if (!parent)
        return result;
    if (udev_enumerate* const enumeration = udev_enumerate_new(m_udev)) {
        udev_enumerate_add_match_subsystem(enumeration, "block");
        udev_enumerate_add_match_property(enumeration, "DEVTYPE", "partition");
        // Matches the whole subtree of the parent, so partitions several levels below the USB
        // device are found.
        udev_enumerate_add_match_parent(enumeration, parent);
        result = scanUdevEnumeration(m_udev, enumeration);
        udev_enumerate_unref(enumeration);
    }
    udev_device_unref(parent);
    return result;
}

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
