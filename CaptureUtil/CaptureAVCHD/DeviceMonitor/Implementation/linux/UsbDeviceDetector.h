#pragma once

#include "CaptureDevices/USBDevice.h"
#include "DeviceMonitor/Implementation/DeviceQueues.h"
#include "DeviceMonitor/Implementation/linux/IUdevEvents.h"
#include "DeviceMonitor/Implementation/linux/MountTable.h"
#include "Export.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

// Finds camcorders among the USB devices that udev reports, on a thread of its own that sleeps
// in poll() on the udev events, the mount table and its stop signal. A device that arrives is
// announced once its first partition is there, mounted and readable, each awaited for a bounded
// time while other devices are served; a device that leaves is queued at once.
class CAMVEX_EXPORT UsbDeviceDetector
{
public:
    struct Timeouts
    {
        std::chrono::milliseconds partition{5000};
        std::chrono::milliseconds mount{5000};
        std::chrono::milliseconds readable{5000};
    };

    static std::string const PROC_MOUNTINFO;

    // Starts the thread: it takes the devices present first, then follows the events.
    UsbDeviceDetector(std::unique_ptr<IUdevEvents> events, std::string mountInfoPath, DeviceQueues& queues,
                      Timeouts timeouts);
    // Stops and joins the thread.
    ~UsbDeviceDetector();

    UsbDeviceDetector(UsbDeviceDetector const&) = delete;
    UsbDeviceDetector& operator=(UsbDeviceDetector const&) = delete;

    // The record of a USB device as udev describes it, without its volume.
    static USBDevice recordOf(UdevDeviceInfo const& device);
    // "0100" (hexadecimal, as sysfs gives bcdDevice) as "256"; empty text stays empty.
    static std::string releaseNumberOf(std::string const& bcdDevice);

private:
    using Clock = std::chrono::steady_clock;

    // A USB device waiting for its volume.
    struct Pending
    {
        enum Stage
        {
            Partition,
            Mount,
            Readable,
        };
        USBDevice record;
        Stage stage = Partition;
        unsigned major = 0;
        unsigned minor = 0;
        Clock::time_point deadline;
    };

    void run();
    // The poll timeout in milliseconds until the nearest deadline, -1 when nothing waits.
    int pollTimeout() const;
    void handleEvent(UdevDeviceInfo const& event);
    void handleArrival(UdevDeviceInfo const& device);
    void handleDeparture(UdevDeviceInfo const& device);
    // Moves every waiting device on as far as it goes; true when it is done with.
    void advancePending();
    bool advance(Pending& pending);

    // All owned by the detector's thread once it runs.
    std::unique_ptr<IUdevEvents> const m_events;
    MountTable const m_mountTable;
    DeviceQueues& m_queues;
    Timeouts const m_timeouts;
    std::vector<Pending> m_pending;
    // Written by the destructor to wake the thread for good.
    int const m_stopFd;
    std::thread m_thread;
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
