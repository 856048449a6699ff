#pragma once

#include "Export.h"

#include "Zanvel/CaptureUtil/IDeviceMonitor.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

class DeviceMonitorImpl;

// The plug-in's device monitor: repeats to its observers what its own DeviceMonitorImpl
// announces about AVCHD camcorders.
class CAMVEX_EXPORT DeviceMonitor : public RefCounted<IDeviceMonitor>, public IDeviceMonitorObserver
{
public:
    // The listener is not used.
    static boost::intrusive_ptr<IDeviceMonitor> Create(boost::intrusive_ptr<IDeviceListener> const& listener);

    explicit DeviceMonitor(boost::intrusive_ptr<DeviceMonitorImpl> impl);
    ~DeviceMonitor() override;

    CaptureDeviceList availableDevices(int captureType) const override;
    std::string GetImplName() const override;

    void deviceArrived(CaptureDevicePtr const& device) override;
    void deviceLeft(CaptureDevicePtr const& device) override;

private:
    boost::intrusive_ptr<DeviceMonitorImpl> m_impl;
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
