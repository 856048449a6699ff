/*
 * Follows a USB device from its arrival to a mounted, readable volume and passes its record to the
 * device queues. One thread does the work in run(): it takes the devices already present, then
 * sleeps in poll() and calls advancePending() each time round. handleArrival() only adds a device
 * to m_pending; advance() moves it through the stages Partition, Mount and Readable.
 * handleDeparture() drops it from there and queues it as left. m_pending is touched by that thread
 * alone, so it needs no lock.
 */
#include "DeviceMonitor/Implementation/linux/UsbDeviceDetector.h"

#include "CaptureDevices/CaptureDevice.h"

#include <glog/logging.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

namespace {

// While a mounted device waits to become readable nothing wakes the thread: look again this
// often.
std::chrono::milliseconds constexpr kReadableRecheck{100};

std::string valueOr(std::map<std::string, std::string> const& values, std::string const& key)
{
    auto const found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

bool isUsbDevice(UdevDeviceInfo const& device)
{
    // The interfaces of a USB device share its subsystem but have the devtype "usb_interface";
    // without the second test one device would be taken several times.
    return device.subsystem == "usb" && device.devtype == "usb_device";
}

// The first partition of a disk: the one whose "partition" number is 1.
UdevDeviceInfo const* firstPartition(std::vector<UdevDeviceInfo> const& partitions)
{
    auto const found = std::find_if(partitions.begin(), partitions.end(),
                                    [](UdevDeviceInfo const& p) { return valueOr(p.sysattrs, "partition") == "1"; });
    // The result points into the caller's vector, so it is valid only while that vector lives.
    return found == partitions.end() ? nullptr : &*found;
}

} // namespace

std::string const UsbDeviceDetector::PROC_MOUNTINFO = "/proc/self/mountinfo";

UsbDeviceDetector::UsbDeviceDetector(std::unique_ptr<IUdevEvents> events, std::string mountInfoPath,
                                     DeviceQueues& queues, Timeouts timeouts)
    : m_events(std::move(events)), m_mountTable(std::move(mountInfoPath)), m_queues(queues), m_timeouts(timeouts),
      m_stopFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Without the stop signal the destructor could not wake the thread to end it, so none is
    // started.
    if (m_stopFd < 0)
        LOG(ERROR) << "Could not create the stop signal of the USB device detector; no detection.";
    else
        m_thread = std::thread([this] { run(); });
}

UsbDeviceDetector::~UsbDeviceDetector()
{
    if (m_thread.joinable()) {
        // run() never reads this value, so the eventfd stays readable and the stop is seen even
        // when it is written before the thread reaches poll().
        std::uint64_t const one = 1;
        if (write(m_stopFd, &one, sizeof one) != static_cast<ssize_t>(sizeof one))
            LOG(ERROR) << "Could not signal the USB device detector to stop.";
        m_thread.join();
    }
    if (m_stopFd >= 0)
        close(m_stopFd);
}

USBDevice UsbDeviceDetector::recordOf(UdevDeviceInfo const& device)
{
    std::string const product = valueOr(device.sysattrs, "product");
    // A device without a product text goes by its sysname, for example "1-4". The volume name and
    // mount path stay empty until advance() fills them in.
    return USBDevice(product.empty() ? device.sysname : product, device.syspath, valueOr(device.sysattrs, "manufacturer"),
                     product, valueOr(device.sysattrs, "serial"), releaseNumberOf(valueOr(device.sysattrs, "bcdDevice")),
                     std::string(), std::string());
}

std::string UsbDeviceDetector::releaseNumberOf(std::string const& bcdDevice)
{
    if (bcdDevice.empty())
        return {};
    return std::to_string(std::strtoul(bcdDevice.c_str(), nullptr, 16));
}

void UsbDeviceDetector::run()
{
    if (m_events) {
        for (UdevDeviceInfo const& device : m_events->enumerateUsbDevices())
            handleArrival(device);
    }
    int const mountFd = open(m_mountTable.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (mountFd < 0)
        LOG(WARNING) << "Cannot watch the mount table " << m_mountTable.path();
    int eventsFd = m_events ? m_events->fd() : -1;
    for (;;) {
        // Runs before every poll, so devices that are ready already are announced without waiting
        // for an event. A change of the mount table needs no branch below: waking up is enough to
        // get here.
        advancePending();
        // Built anew each round to clear revents, so an interrupted poll looks like one without
        // events. poll() skips negative descriptors, which is how a source that is absent or
        // broken is left out.
        pollfd fds[3] = {{m_stopFd, POLLIN, 0}, {eventsFd, POLLIN, 0}, {mountFd, POLLPRI, 0}};
        if (poll(fds, 3, pollTimeout()) < 0 && errno != EINTR) {
            LOG(ERROR) << "Waiting for USB devices failed; detection ends.";
            break;
        }
        if (fds[0].revents & POLLIN)
            break;
        if (fds[1].revents & POLLIN) {
            while (std::optional<UdevDeviceInfo> event = m_events->receive())
                handleEvent(*event);
        } else if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            // A broken event source would wake every poll at once: stop listening to it.
            LOG(ERROR) << "The udev events broke off; no more USB devices are detected.";
            eventsFd = -1;
        }
    }
    if (mountFd >= 0)
        close(mountFd);
}

int UsbDeviceDetector::pollTimeout() const
{
    if (m_pending.empty())
        return -1;
    Clock::time_point wake = Clock::time_point::max();
    for (Pending const& pending : m_pending) {
        Clock::time_point const next =
            pending.stage == Pending::Readable ? std::min(pending.deadline, Clock::now() + kReadableRecheck) : pending.deadline;
        wake = std::min(wake, next);
    }
    auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
    // The cast drops the fraction, so one is added: 4.7 ms left gives 4 and then 5, and the thread
    // does not wake just before the deadline. A deadline long past gives 0.
    return static_cast<int>(std::max<long long>(0, left + 1));
}

void UsbDeviceDetector::handleEvent(UdevDeviceInfo const& event)
{
    // Partition events end here: they serve to wake run(), whose next advancePending() looks for
    // the partition.
    if (!isUsbDevice(event))
        return;
    if (event.action == "add")
        handleArrival(event);
    else if (event.action == "remove")
        handleDeparture(event);
}

void UsbDeviceDetector::handleArrival(UdevDeviceInfo const& device)
{
    if (!isUsbDevice(device))
        return;
    Pending pending;
    pending.record = recordOf(device);
    pending.deadline = Clock::now() + m_timeouts.partition;
    m_pending.push_back(pending);
}

// Also ends any wait, so that a device that is gone is not announced later. It is queued as left
// whether or not its arrival was announced.
void UsbDeviceDetector::handleDeparture(UdevDeviceInfo const& device)
{
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&device](Pending const& p) { return p.record.registryPath == device.syspath; }),
                    m_pending.end());
    m_queues.pushLeft(CaptureDevice::Create(recordOf(device), false));
}

void UsbDeviceDetector::advancePending()
{
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), [this](Pending& p) { return advance(p); }),
                    m_pending.end());
}

// The stages follow one another without a return between them, so a volume that is mounted and
// readable already is announced in a single call. Each stage reached starts its own deadline.
bool UsbDeviceDetector::advance(Pending& pending)
{
    if (Clock::now() >= pending.deadline) {
        // Indexed by Stage, so the texts must keep the order of that enum.
        static char const* const waitedFor[] = {"its first partition", "its volume to be mounted",
                                                "its volume to be readable"};
        LOG(WARNING) << "USB device " << pending.record.registryPath << " is not examined: it timed out waiting for "
                     << waitedFor[pending.stage];
        return true;
    }
    if (pending.stage == Pending::Partition) {
        std::vector<UdevDeviceInfo> const partitions = m_events->partitionsBelow(pending.record.registryPath);
        if (UdevDeviceInfo const* partition = firstPartition(partitions)) {
            pending.record.volumeName = valueOr(partition->properties, "ID_FS_LABEL");
            pending.major = partition->major;
            pending.minor = partition->minor;
            pending.stage = Pending::Mount;
            pending.deadline = Clock::now() + m_timeouts.mount;
        }
    }
    if (pending.stage == Pending::Mount) {
        pending.record.mountPath = m_mountTable.mountPointOf(pending.major, pending.minor);
        if (!pending.record.mountPath.empty()) {
            pending.stage = Pending::Readable;
            pending.deadline = Clock::now() + m_timeouts.readable;
        }
    }
    if (pending.stage == Pending::Readable && access(pending.record.mountPath.c_str(), R_OK | X_OK) == 0) {
        if (boost::intrusive_ptr<CaptureDevice> const device = CaptureDevice::Create(pending.record, true))
            m_queues.pushArrived(device);
        return true;
    }
    return false;
}

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
