#pragma once

#include "Export.h"

#include <string>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

// What the detector found out about a USB device.
struct CAMVEX_EXPORT USBDevice
{
    USBDevice() = default;
    USBDevice(std::string name, std::string registryPath, std::string manufacturer, std::string product,
              std::string serialNumber, std::string releaseNumber, std::string volumeName, std::string mountPath)
        : name(std::move(name)), registryPath(std::move(registryPath)), manufacturer(std::move(manufacturer)),
          product(std::move(product)), serialNumber(std::move(serialNumber)),
          releaseNumber(std::move(releaseNumber)), volumeName(std::move(volumeName)), mountPath(std::move(mountPath))
    {
    }

    // The display name.
    std::string name;
    // What identifies the device while it is connected.
    std::string registryPath;
    std::string manufacturer;
    std::string product;
    std::string serialNumber;
    // The device release number in decimal.
    std::string releaseNumber;
    // The label and mount point of the device's first partition; empty when none was found.
    std::string volumeName;
    std::string mountPath;
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
