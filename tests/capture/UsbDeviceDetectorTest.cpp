/*
 * Tests how USB events become arrivals and departures of capture devices, from the mount table
 * parser up to a detector driven by a scripted udev. A test starts the detector, plugs volumes by
 * recording a partition, a mount and an add event, and then polls the device queues through a
 * reader until enough events came. Where something must not appear, a later camcorder is plugged
 * as well, and its arrival shows that the detector has got past the earlier event. The last test
 * runs against the machine's own udev.
 */
#include "FakeCamcorder.h"
#include "LogCapture.h"
#include "ScriptedUdevEvents.h"

#include "DeviceMonitor/Implementation/DeviceMonitorImpl.h"
#include "DeviceMonitor/Implementation/linux/MountTable.h"
#include "DeviceMonitor/Implementation/linux/UdevEvents.h"
#include "DeviceMonitor/Implementation/linux/UsbDeviceDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Zanvel::CaptureUtil;
using namespace Zanvel::CaptureUtil::AVCHD;

namespace {

using Events = std::vector<std::string>;

// What a detector queued, collected until the expected number came (bounded, so that a broken
// detector fails the test instead of hanging it).
class QueueReader
{
public:
    explicit QueueReader(DeviceQueues& queues) : m_queues(queues) {}

    bool waitFor(std::size_t count)
    {
        // The steady clock keeps the 20 second bound independent of changes to the system time.
        auto const giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (events.size() < count && std::chrono::steady_clock::now() < giveUp) {
            CaptureDeviceList arrived;
            CaptureDeviceList left;
            // One take can bring several devices, so events may end up longer than count. Entries
            // from earlier calls stay, which makes count a total since the reader was made and not
            // a number of new events.
            if (m_queues.tryTake(arrived, left)) {
                for (auto const& device : arrived) {
                    events.push_back("arrived " + device->GetID());
                    devices.push_back(device);
                }
                for (auto const& device : left)
                    events.push_back("left " + device->GetID());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return events.size() >= count;
    }

    Events events;
    CaptureDeviceList devices;

private:
    DeviceQueues& m_queues;
};

struct DetectorTest : ::testing::Test
{
    // The table lies beside the camcorder's folder, not in it, so it is not part of the volume
    // under test. The process number keeps test processes that run at the same time from sharing a
    // file.
    DetectorTest() : mounts(camcorder.root() + "/../mountinfo-detector-" + std::to_string(getpid())) {}
    ~DetectorTest() override { std::filesystem::remove(mounts.path()); }

    std::unique_ptr<UsbDeviceDetector> start(UsbDeviceDetector::Timeouts timeouts = {})
    {
        return std::make_unique<UsbDeviceDetector>(udev->events(), mounts.path(), queues, timeouts);
    }

    // A mounted camcorder at `id`, announced by an add event.
    void plugCamcorder(std::string const& id, FakeCamcorder const& volume, unsigned minor)
    {
        // The partition and its mount are in place before the device is announced, so the detector
        // can find both as soon as it handles the add event.
        udev->addPartition(id, 8, minor);
        mounts.mount(8, minor, volume.root());
        udev->send(ScriptedUdev::usbDevice(id));
    }

    // Order matters: the path of mounts is built from camcorder, and reader refers to queues.
    // Detectors are locals of the test bodies, so they are gone before these fields are destroyed.
    FakeCamcorder camcorder;
    WrittenMountTable mounts;
    std::shared_ptr<ScriptedUdev> const udev = ScriptedUdev::Create();
    DeviceQueues queues;
    QueueReader reader{queues};
};

} // namespace

TEST(MountTableTest, FindsTheFirstMountOfADeviceAndDecodesEscapes)
{
    FakeCamcorder folder;
    WrittenMountTable mounts(folder.path("mountinfo"));
    // The C++ literal "\\040" puts the four characters \040 into the file, the octal escape for a
    // space. The second mount of 8:1 must not replace the first in the lookup.
    mounts.mount(8, 1, "/media/user/MY\\040CAM");
    mounts.mount(8, 1, "/mnt/second");
    MountTable const table(mounts.path());
    EXPECT_EQ(table.mountPointOf(8, 1), "/media/user/MY CAM");
    EXPECT_EQ(table.mountPointOf(8, 2), "");
    // A table that cannot be opened acts like an empty one: the lookup gives an empty string.
    EXPECT_EQ(MountTable("/no/such/mountinfo").mountPointOf(8, 1), "");
    // \011 is a tab and \134 a backslash, each exactly three octal digits. The final \04 has only
    // two, so it stays as written.
    EXPECT_EQ(MountTable::decodeField("a\\011b\\134c\\04"), "a\tb\\c\\04");
}

TEST(UsbDeviceDetectorRecordTest, DescribesAUsbDevice)
{
    auto const device = ScriptedUdev::usbDevice("/sys/devices/usb1/1-4");
    USBDevice const record = UsbDeviceDetector::recordOf(device);
    EXPECT_EQ(record.name, "HD Camcorder");
    EXPECT_EQ(record.registryPath, "/sys/devices/usb1/1-4");
    EXPECT_EQ(record.manufacturer, "Maker");
    EXPECT_EQ(record.serialNumber, "SN1");
    // bcdDevice is read as hexadecimal and given in decimal: "0100" is 256, and "0210" below is 2
    // * 256 + 16 = 528.
    EXPECT_EQ(record.releaseNumber, "256");
    auto unnamed = device;
    unnamed.sysattrs.erase("product");
    // Without a product attribute the name falls back to the sysname, the last part of the path.
    EXPECT_EQ(UsbDeviceDetector::recordOf(unnamed).name, "1-4");
    EXPECT_EQ(UsbDeviceDetector::releaseNumberOf("0210"), "528");
    EXPECT_EQ(UsbDeviceDetector::releaseNumberOf(""), "");
}

TEST_F(DetectorTest, AnnouncesAMountedCamcorderWithItsVolume)
{
    camcorder.addStandardClips();
    auto const detector = start();
    plugCamcorder("/sys/devices/usb1/1-1", camcorder, 17);
    ASSERT_TRUE(reader.waitFor(1));
    EXPECT_EQ(reader.events, Events{"arrived /sys/devices/usb1/1-1"});
    auto const* device = dynamic_cast<CaptureDevice const*>(reader.devices.front().get());
    ASSERT_TRUE(device);
    // "CAM" is the default label of addPartition, which travels as the ID_FS_LABEL property.
    EXPECT_EQ(device->GetUSBDevice().volumeName, "CAM");
    EXPECT_EQ(device->GetUSBDevice().mountPath, camcorder.root());
    EXPECT_EQ(device->GetAvailableSettings(1).size(), 2u);
}

TEST_F(DetectorTest, FindsAVolumeMountedAtAPathWithASpace)
{
    FakeCamcorder parent;
    std::string const spaced = parent.addFolder("MY CAM");
    std::filesystem::create_directories(spaced + "/STREAM");
    std::filesystem::copy_file(SharedTestMedia("avchd_clip.mts"), spaced + "/STREAM/00000.MTS");
    auto const detector = start();
    udev->addPartition("/sys/devices/usb1/1-2", 8, 18);
    // The table holds the escaped form, while the record must carry the decoded path, the one that
    // opens the folder.
    mounts.mount(8, 18, parent.root() + "/MY\\040CAM");
    udev->send(ScriptedUdev::usbDevice("/sys/devices/usb1/1-2"));
    ASSERT_TRUE(reader.waitFor(1));
    EXPECT_EQ(dynamic_cast<CaptureDevice const&>(*reader.devices.front()).GetUSBDevice().mountPath, spaced);
}

TEST_F(DetectorTest, IgnoresInterfacesAndSticksButQueuesEveryDeparture)
{
    // This volume has a file but no clips, so it is mounted properly and still must not be
    // announced.
    camcorder.addText("notes.txt", "no clips");
    FakeCamcorder sentinel;
    sentinel.addStandardClips();
    auto const detector = start();
    udev->send(ScriptedUdev::usbDevice("/sys/devices/usb1/1-3/1-3:1.0", "add", "usb_interface"));
    plugCamcorder("/sys/devices/usb1/1-3", camcorder, 19);
    // The departure is queued although 1-3 never arrived, so whoever takes from the queues must
    // accept the departure of an unknown device.
    udev->send(ScriptedUdev::usbDevice("/sys/devices/usb1/1-3", "remove"));
    plugCamcorder("/sys/devices/usb1/1-5", sentinel, 21);
    ASSERT_TRUE(reader.waitFor(2));
    // One take of the queues may hold both, and gives arrivals first.
    std::sort(reader.events.begin(), reader.events.end());
    EXPECT_EQ(reader.events, (Events{"arrived /sys/devices/usb1/1-5", "left /sys/devices/usb1/1-3"}));
}

TEST_F(DetectorTest, AVolumeNeverMountedIsDroppedWhileOthersAreServed)
{
    camcorder.addStandardClips();
    FakeCamcorder second;
    second.addStandardClips();
    // Only the mount is awaited briefly; the other waits keep their usual length.
    auto const detector = start({std::chrono::milliseconds(5000), std::chrono::milliseconds(300), std::chrono::milliseconds(5000)});
    // A partition that is not mounted in time, then a camcorder that is.
    udev->addPartition("/sys/devices/usb1/1-6", 8, 22);
    udev->send(ScriptedUdev::usbDevice("/sys/devices/usb1/1-6"));
    plugCamcorder("/sys/devices/usb1/1-7", second, 23);
    ASSERT_TRUE(reader.waitFor(1));
    EXPECT_EQ(reader.events, Events{"arrived /sys/devices/usb1/1-7"});
    // Past its wait, a late mount does not bring it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // The 600 ms pause is twice the 300 ms mount wait, so 1-6 has been given up by now. The third
    // camcorder then gives the detector a reason to read the table that lists the late mount.
    mounts.mount(8, 22, camcorder.root());
    FakeCamcorder third;
    third.addStandardClips();
    plugCamcorder("/sys/devices/usb1/1-8", third, 24);
    ASSERT_TRUE(reader.waitFor(2));
    EXPECT_EQ(reader.events, (Events{"arrived /sys/devices/usb1/1-7", "arrived /sys/devices/usb1/1-8"}));
}

TEST_F(DetectorTest, StopsAtOnceWhileADeviceWaits)
{
    auto detector = start();
    // No partition is ever added for this device, so the detector has nothing to finish with when
    // it is destroyed.
    udev->send(ScriptedUdev::usbDevice("/sys/devices/usb1/1-9"));
    detector.reset();
    EXPECT_TRUE(reader.events.empty());
}

TEST(UdevEventsTest, TheRealUdevStartsEnumeratesAndStops)
{
    {
        LogCapture log;
        std::unique_ptr<UdevEvents> events = UdevEvents::Create();
        // A machine may offer no usable udev, as in some containers. Create then returns null, and
        // the test asks for a logged error instead of devices.
        if (events) {
            for (UdevDeviceInfo const& device : events->enumerateUsbDevices())
                EXPECT_EQ(device.devtype, "usb_device");
        } else {
            EXPECT_FALSE(log.texts(google::GLOG_ERROR).empty());
        }
    }
    // A monitor on the real udev and mount table starts its detector and ends it.
    auto monitor = DeviceMonitorImpl::Create();
    monitor->checkDeviceContainers();
    monitor.reset();
}
