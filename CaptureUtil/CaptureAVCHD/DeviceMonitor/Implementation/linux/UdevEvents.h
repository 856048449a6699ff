#pragma once

#include "DeviceMonitor/Implementation/linux/IUdevEvents.h"
#include "Export.h"

#include <memory>

struct udev;
struct udev_monitor;

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

// The udev events of USB devices and partitions, from a netlink monitor of udev's own events
// that is enabled when this object is made (before anything is enumerated, so that nothing
// falls between the two).
class CAMVEX_EXPORT UdevEvents : public IUdevEvents
{
public:
    // Null, logged, when udev cannot be reached.
    static std::unique_ptr<UdevEvents> Create();
    ~UdevEvents() override;

    int fd() const override;
    std::optional<UdevDeviceInfo> receive() override;
    std::vector<UdevDeviceInfo> enumerateUsbDevices() override;
    std::vector<UdevDeviceInfo> partitionsBelow(std::string const& syspath) override;

private:
    UdevEvents(udev* context, udev_monitor* monitor);

    udev* const m_udev;
    udev_monitor* const m_monitor;
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
