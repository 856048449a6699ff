#pragma once

#include "DeviceMonitor/Implementation/DeviceQueues.h"
#include "DeviceMonitor/Implementation/linux/IUdevEvents.h"
#include "DeviceMonitor/Implementation/linux/UsbDeviceDetector.h"
#include "Export.h"

#include "Zanvel/CaptureUtil/IDeviceMonitor.h"
#include "Zanvel/RefCountImpl.h"

#include <QTimer>

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

// Lists the camcorders that its own detector finds, and announces arrivals and departures from
// a one-second poll on the thread that made it (which must run a Qt event loop).
class CAMVEX_EXPORT DeviceMonitorImpl : public RefCounted<IDeviceMonitor>
{
public:
    // With a detector on udev and /proc/self/mountinfo; without one when udev cannot be reached.
    static boost::intrusive_ptr<DeviceMonitorImpl> Create();
    // With a detector on these events and this mount table; none when `events` is null.
    static boost::intrusive_ptr<DeviceMonitorImpl> Create(std::unique_ptr<IUdevEvents> events,
                                                          std::string const& mountInfoPath,
                                                          UsbDeviceDetector::Timeouts timeouts = {});
    // Stops the detector, then the poll, then lets the known devices go.
    ~DeviceMonitorImpl() override;

    CaptureDeviceList availableDevices(int captureType) const override;
    std::string GetImplName() const override;

    // The poll step: announces what the detector queued, unless the detector holds the queues
    // just now (then the next tick does).
    void checkDeviceContainers();

    DeviceQueues& queues();

private:
    DeviceMonitorImpl(std::unique_ptr<IUdevEvents> events, std::string const& mountInfoPath,
                      UsbDeviceDetector::Timeouts timeouts);

    void announceArrival(CaptureDevicePtr const& device);
    void announceDeparture(CaptureDevicePtr const& device);

    // Filled by the detector's thread, taken by the poll.
    DeviceQueues m_queues;
    // Owned by the monitor's thread, like the timer and the announcements.
    CaptureDeviceList m_knownDevices;
    QTimer m_timer;
    // Declared last: it stops first.
    std::unique_ptr<UsbDeviceDetector> m_detector;
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
