/*
 * Checks how device monitors turn arrivals and departures into notices and a list of available
 * devices. The QueuedMonitorTest cases push devices into the queues by hand, while the
 * DeviceMonitorTest cases send scripted udev events and write a mount table from which the devices
 * are found. Either way nothing is announced until checkDeviceContainers, the tick, takes over
 * what is queued. Tests therefore queue or send, tick, and then compare the events heard.
 */
#include "FakeCamcorder.h"
#include "ScriptedUdevEvents.h"

#include "CaptureDevices/CaptureDevice.h"
#include "DeviceMonitor.h"
#include "DeviceMonitor/Implementation/DeviceMonitorImpl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace Zanvel::CaptureUtil;
using namespace Zanvel::CaptureUtil::AVCHD;

namespace {

using Events = std::vector<std::string>;

// Puts arrivals and departures in one list, so that their order is checked as well as their
// number. The list needs no lock, because the notices come from within the tick and the test reads
// it between ticks.
class MonitorRecorder : public IDeviceMonitorObserver
{
public:
    void deviceArrived(CaptureDevicePtr const& device) override { events.push_back("arrived " + device->GetID()); }
    void deviceLeft(CaptureDevicePtr const& device) override { events.push_back("left " + device->GetID()); }
    Events events;
};

// Ticks the monitors until `done` holds; the bound only keeps a broken detector from hanging the
// test.
bool tickUntil(std::vector<DeviceMonitorImpl*> const& monitors, std::function<bool()> const& done)
{
    auto const giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
        // One tick is not enough: the event may not have been handled yet, and a tick that finds
        // the queues locked does nothing. Each round ticks all monitors before it asks whether the
        // test is done.
        for (DeviceMonitorImpl* monitor : monitors)
            monitor->checkDeviceContainers();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The camcorder needs its clips before this call, as Create gives an empty pointer for a volume
// without a clip folder.
CaptureDevicePtr camcorderDevice(FakeCamcorder const& camcorder, std::string const& id)
{
    return CaptureDevice::Create(camcorder.record(id), true);
}

// A departure knows only its ID. That is enough to find the device that arrived, since devices
// with one ID are equal.
CaptureDevicePtr departedDevice(std::string const& id)
{
    return CaptureDevice::Create(USBDevice{"", id, "", "", "", "", "", ""}, false);
}

struct QueuedMonitorTest : ::testing::Test
{
    QueuedMonitorTest() { camcorder.addStandardClips(); }

    FakeCamcorder camcorder;
    // Without a source of events, only the test fills the queues, and each tick has a predictable
    // result.
    boost::intrusive_ptr<DeviceMonitorImpl> const impl = DeviceMonitorImpl::Create(nullptr, "");
    boost::intrusive_ptr<DeviceMonitor> const monitor = new DeviceMonitor(impl);
    MonitorRecorder recorder;
};

} // namespace

TEST_F(QueuedMonitorTest, AnnouncesAnArrivalAtTheNextTick)
{
    monitor->RegisterEventHandler(&recorder);
    impl->queues().pushArrived(camcorderDevice(camcorder, "/sys/usb/1"));
    // Queueing alone does not change the list; the device becomes available with the tick that
    // announces it.
    EXPECT_TRUE(monitor->availableDevices(1).empty());
    impl->checkDeviceContainers();
    EXPECT_EQ(recorder.events, Events{"arrived /sys/usb/1"});
    ASSERT_EQ(monitor->availableDevices(1).size(), 1u);
    EXPECT_EQ(monitor->availableDevices(1).front()->GetID(), "/sys/usb/1");
    EXPECT_TRUE(monitor->availableDevices(2).empty());
    EXPECT_EQ(monitor->GetImplName(), Zanvel::Proc::ImplNames::AVCHD);
}

TEST_F(QueuedMonitorTest, ADepartureOfAnUnknownDeviceIsSilent)
{
    monitor->RegisterEventHandler(&recorder);
    impl->queues().pushLeft(departedDevice("/sys/usb/9"));
    impl->checkDeviceContainers();
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(QueuedMonitorTest, ARepeatedArrivalIsListedOnceAndLeavesNoGhost)
{
    monitor->RegisterEventHandler(&recorder);
    impl->queues().pushArrived(camcorderDevice(camcorder, "/sys/usb/1"));
    // Two arrivals of one device within a single tick, then a third after it has been announced:
    // both ways of repeating have to be caught.
    impl->queues().pushArrived(camcorderDevice(camcorder, "/sys/usb/1"));
    impl->checkDeviceContainers();
    impl->queues().pushArrived(camcorderDevice(camcorder, "/sys/usb/1"));
    impl->checkDeviceContainers();
    EXPECT_EQ(monitor->availableDevices(1).size(), 1u);
    // A single departure must clear the device. Had a repeat been stored as a second entry, it
    // would remain listed after this.
    impl->queues().pushLeft(departedDevice("/sys/usb/1"));
    impl->checkDeviceContainers();
    EXPECT_EQ(recorder.events, (Events{"arrived /sys/usb/1", "left /sys/usb/1"}));
    EXPECT_TRUE(monitor->availableDevices(1).empty());
}

TEST_F(QueuedMonitorTest, ATickWhileTheDetectorHoldsTheQueuesDoesNothing)
{
    monitor->RegisterEventHandler(&recorder);
    impl->queues().pushArrived(camcorderDevice(camcorder, "/sys/usb/1"));
    {
        // The detector's thread would hold the lock while it queues.
        std::unique_lock<std::mutex> held(impl->queues().mutex());
        // The tick runs on another thread because a thread that owns a std::mutex may not even try
        // to lock it again. That join returns shows that the tick gives up instead of waiting for
        // the lock.
        std::thread([this] { impl->checkDeviceContainers(); }).join();
    }
    EXPECT_TRUE(recorder.events.empty());
    // The skipped tick lost nothing: the arrival stayed queued and is announced now that the lock
    // is free.
    impl->checkDeviceContainers();
    EXPECT_EQ(recorder.events, Events{"arrived /sys/usb/1"});
}

TEST(DeviceMonitorTest, TwoMonitorsBothHearADeviceAndEndInAnyOrder)
{
    FakeCamcorder camcorder;
    camcorder.addStandardClips();
    // The table lies beside the camcorder's folder, not in it, so it is no part of the volume and
    // has to be removed by hand. The process ID keeps parallel runs apart.
    WrittenMountTable mounts(camcorder.root() + "/../mountinfo-" + std::to_string(getpid()));
    // The pair 8, 17 ties the two sides together: the partition added below for the USB device has
    // the same numbers, which lead to this mount path.
    mounts.mount(8, 17, camcorder.root());
    // Runs twice so that each monitor is once the first to go while the other still exists.
    for (bool firstEndsFirst : {true, false}) {
        std::shared_ptr<ScriptedUdev> const udev = ScriptedUdev::Create();
        auto first = DeviceMonitorImpl::Create(udev->events(), mounts.path());
        auto second = DeviceMonitorImpl::Create(udev->events(), mounts.path());
        MonitorRecorder firstHeard;
        MonitorRecorder secondHeard;
        first->RegisterEventHandler(&firstHeard);
        second->RegisterEventHandler(&secondHeard);
        std::string const id = "/sys/devices/usb1/1-1";
        // Scripted before the event is sent, as the detector may look for the partition as soon as
        // it hears of the device.
        udev->addPartition(id, 8, 17);
        udev->send(ScriptedUdev::usbDevice(id));
        // Waits for both monitors, since each may hear the event at a different time.
        ASSERT_TRUE(tickUntil({first.get(), second.get()},
                              [&] { return firstHeard.events.size() == 1 && secondHeard.events.size() == 1; }));
        EXPECT_EQ(firstHeard.events, Events{"arrived " + id});
        EXPECT_EQ(secondHeard.events, Events{"arrived " + id});
        // The name comes from the scripted udev device; FakeCamcorder's own record would say
        // "Camcorder".
        EXPECT_EQ(first->availableDevices(1).front()->GetDisplayName(), "HD Camcorder");
        udev->send(ScriptedUdev::usbDevice(id, "remove"));
        ASSERT_TRUE(tickUntil({first.get(), second.get()},
                              [&] { return firstHeard.events.size() == 2 && secondHeard.events.size() == 2; }));
        EXPECT_EQ(firstHeard.events.back(), "left " + id);
        (firstEndsFirst ? first : second).reset();
        (firstEndsFirst ? second : first).reset();
    }
    std::filesystem::remove(mounts.path());
}

TEST(DeviceMonitorTest, AnnouncesTheDevicesPresentAtStartOnce)
{
    FakeCamcorder camcorder;
    camcorder.addStandardClips();
    // A repeated announcement that never comes cannot be waited for, so this second camcorder
    // arrives last and marks the point by which it would have been heard.
    FakeCamcorder sentinel;
    sentinel.addStandardClips();
    WrittenMountTable mounts(camcorder.root() + "/../mountinfo-start-" + std::to_string(getpid()));
    mounts.mount(8, 33, camcorder.root());
    mounts.mount(8, 49, sentinel.root());
    std::shared_ptr<ScriptedUdev> const udev = ScriptedUdev::Create();
    std::string const id = "/sys/devices/usb2/2-1";
    std::string const sentinelId = "/sys/devices/usb2/2-2";
    // Has to be there before the monitor is created, to count as present at the start.
    udev->addPresent(ScriptedUdev::usbDevice(id, ""));
    udev->addPartition(id, 8, 33);
    udev->addPartition(sentinelId, 8, 49);
    auto const impl = DeviceMonitorImpl::Create(udev->events(), mounts.path());
    // Udev repeats the device that enumeration found; an interface of a device is no device.
    udev->send(ScriptedUdev::usbDevice(id));
    udev->send(ScriptedUdev::usbDevice("/sys/devices/usb2/2-1/2-1:1.0", "add", "usb_interface"));
    // Events are handled in order: once the last is announced, the others have been.
    udev->send(ScriptedUdev::usbDevice(sentinelId));
    MonitorRecorder heard;
    // Registering after the events were sent misses nothing, because announcements wait for a tick
    // and none has run yet.
    impl->RegisterEventHandler(&heard);
    ASSERT_TRUE(tickUntil({impl.get()}, [&] { return !heard.events.empty() && heard.events.back() == "arrived " + sentinelId; }));
    EXPECT_EQ(heard.events, (Events{"arrived " + id, "arrived " + sentinelId}));
    std::filesystem::remove(mounts.path());
}
