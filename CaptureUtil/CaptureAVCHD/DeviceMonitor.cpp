/*
 * Passes arrivals and departures from a DeviceMonitorImpl on to this object's own observers and
 * answers device queries from the same source. It registers with that source on construction and
 * unregisters on destruction, so it must not be called once it is gone.
 */
#include "DeviceMonitor.h"

#include "DeviceMonitor/Implementation/DeviceMonitorImpl.h"

#include "Zanvel/Proc/ImplNames.h"

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

boost::intrusive_ptr<IDeviceMonitor> DeviceMonitor::Create(boost::intrusive_ptr<IDeviceListener> const&)
{
    return new DeviceMonitor(DeviceMonitorImpl::Create());
}

DeviceMonitor::DeviceMonitor(boost::intrusive_ptr<DeviceMonitorImpl> impl) : m_impl(std::move(impl))
{
    if (m_impl)
        m_impl->RegisterEventHandler(this);
}

DeviceMonitor::~DeviceMonitor()
{
    if (m_impl)
        m_impl->UnregisterEventHandler(this);
}

CaptureDeviceList DeviceMonitor::availableDevices(int captureType) const
{
    // Bit 0 of the type selects these devices: type 3 is passed on, while type 2 gives an empty
    // list, as does a null m_impl.
    return ((captureType & 1) && m_impl) ? m_impl->availableDevices(captureType) : CaptureDeviceList();
}

std::string DeviceMonitor::GetImplName() const
{
    return Proc::ImplNames::AVCHD;
}

void DeviceMonitor::deviceArrived(CaptureDevicePtr const& device)
{
    Dispatch(&IDeviceMonitorObserver::deviceArrived, device);
}

void DeviceMonitor::deviceLeft(CaptureDevicePtr const& device)
{
    Dispatch(&IDeviceMonitorObserver::deviceLeft, device);
}

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
