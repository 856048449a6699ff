#pragma once

#include "Zanvel/CaptureUtil/ICaptureDevice.h"
#include "Zanvel/Core/EventHandlerList.h"

#include <string>

namespace Zanvel {
namespace CaptureUtil {

class IDeviceMonitorObserver
{
public:
    virtual ~IDeviceMonitorObserver() = default;
    virtual void deviceArrived(CaptureDevicePtr const& device) = 0;
    virtual void deviceLeft(CaptureDevicePtr const& device) = 0;
};

// Tells its observers when devices of one kind come and go, and lists those present.
class IDeviceMonitor : public Core::EventHandlerList<IDeviceMonitorObserver, Core::SyncExecutePolicy>,
                       public virtual IRefCountable
{
public:
    IDeviceMonitor() = default;
    IDeviceMonitor(IDeviceMonitor const&) = delete;
    IDeviceMonitor& operator=(IDeviceMonitor const&) = delete;

    virtual CaptureDeviceList availableDevices(int captureType) const = 0;
    virtual std::string GetImplName() const = 0;
};

// The capture framework's listener handed to a monitor factory.
class IDeviceListener : public virtual IRefCountable
{
};

} // namespace CaptureUtil
} // namespace Zanvel
