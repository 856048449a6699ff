/*
 * Turns the finds of a detector's thread into announcements on the monitor's own thread. A timer
 * polls m_queues once a second; checkDeviceContainers empties them, and m_knownDevices is updated
 * before the observers hear of a change. The same list answers availableDevices and keeps
 * departures of unlisted devices silent.
 */
#include "DeviceMonitor/Implementation/DeviceMonitorImpl.h"

#include "DeviceMonitor/Implementation/linux/UdevEvents.h"

#include "Zanvel/Proc/ImplNames.h"

#include <algorithm>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

namespace {

int constexpr kPollIntervalMs = 1000;

} // namespace

boost::intrusive_ptr<DeviceMonitorImpl> DeviceMonitorImpl::Create()
{
    return Create(UdevEvents::Create(), UsbDeviceDetector::PROC_MOUNTINFO);
}

boost::intrusive_ptr<DeviceMonitorImpl> DeviceMonitorImpl::Create(std::unique_ptr<IUdevEvents> events,
                                                                  std::string const& mountInfoPath,
                                                                  UsbDeviceDetector::Timeouts timeouts)
{
    return new DeviceMonitorImpl(std::move(events), mountInfoPath, timeouts);
}

DeviceMonitorImpl::DeviceMonitorImpl(std::unique_ptr<IUdevEvents> events, std::string const& mountInfoPath,
                                     UsbDeviceDetector::Timeouts timeouts)
{
    // The timer is its own context object, so the connection ends with it, and the direct
    // connection runs the poll inside the timeout signal.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { checkDeviceContainers(); }, Qt::DirectConnection);
    m_timer.start(kPollIntervalMs);
    // Without events there is no detector, but the poll still runs and announces whatever is put
    // in through queues().
    if (events)
        m_detector = std::make_unique<UsbDeviceDetector>(std::move(events), mountInfoPath, m_queues, timeouts);
}

DeviceMonitorImpl::~DeviceMonitorImpl()
{
    // The detector was given m_queues and fills them from its thread, so it goes before anything
    // else is taken down.
    m_detector.reset();
    m_timer.stop();
    m_knownDevices.clear();
}

CaptureDeviceList DeviceMonitorImpl::availableDevices(int captureType) const
{
    return (captureType & 1) ? m_knownDevices : CaptureDeviceList();
}

std::string DeviceMonitorImpl::GetImplName() const
{
    return Proc::ImplNames::AVCHD;
}

void DeviceMonitorImpl::checkDeviceContainers()
{
    CaptureDeviceList arrived;
    CaptureDeviceList left;
    if (!m_queues.tryTake(arrived, left))
        return;
    // Arrivals go first: a new device that came and went between two polls is listed and then
    // removed. In the reverse order its departure would match nothing and it would stay listed.
    for (CaptureDevicePtr const& device : arrived)
        announceArrival(device);
    for (CaptureDevicePtr const& device : left)
        announceDeparture(device);
}

DeviceQueues& DeviceMonitorImpl::queues()
{
    return m_queues;
}

void DeviceMonitorImpl::announceArrival(CaptureDevicePtr const& device)
{
    // Udev may report a device twice, and the first enumeration may meet a device the
    // events report too: a device already listed is not listed again.
    bool const known = std::any_of(m_knownDevices.begin(), m_knownDevices.end(),
                                   [&device](CaptureDevicePtr const& k) { return *k == *device; });
    if (known)
        return;
    // Listed before the notice, so an observer that calls availableDevices from it already finds
    // the device.
    m_knownDevices.push_back(device);
    Dispatch(&IDeviceMonitorObserver::deviceArrived, device);
}

void DeviceMonitorImpl::announceDeparture(CaptureDevicePtr const& device)
{
    // Compares the devices and not the pointers, so the departing object may be another one than
    // the object listed.
    auto const found = std::find_if(m_knownDevices.begin(), m_knownDevices.end(),
                                    [&device](CaptureDevicePtr const& k) { return *k == *device; });
    if (found == m_knownDevices.end())
        return;
    m_knownDevices.erase(found);
    Dispatch(&IDeviceMonitorObserver::deviceLeft, device);
}

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
