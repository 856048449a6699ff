/*
 * Checks the plain functions behind the capture controller, which need neither a sound server nor
 * a page. One group turns a device's float readings into the volume and peak of a record,
 * including values out of range and not a number. The other turns devices into the list
 * notification, with its ordered ids and its names by uid.
 */
#include "Capture/DeviceList.h"
#include "Capture/Levels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using Zanvel::AudIO::AudioDeviceInfo;

// 0.635f is stored slightly below 0.635. Multiplied by 100 in float it rounds to 63.5 and so gives
// 64, while in double it would stay below the half and give 63.
TEST(CaptureLevels, LevelsBecomeWholePercentsWithHalvesUp)
{
    struct Case
    {
        float level;
        int percent;
    } const cases[] = {
        {0.634f, 63}, {0.636f, 64}, {0.635f, 64}, {1.0f, 100}, {0.0f, 0}, {0.005f, 1},
        {1.5f, 100}, {-0.2f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (Case const& sample : cases)
        EXPECT_EQ(Capture::volumePercent(sample.level), sample.percent) << sample.level;
}

// Every comparison with a NaN is false, so a clamp built from comparisons alone could let it
// through; it has to become 0.
TEST(CaptureLevels, PeaksStayWithinZeroAndOne)
{
    struct Case
    {
        float peak;
        double value;
    } const cases[] = {
        {1.7f, 1.0}, {-0.2f, 0.0}, {0.25f, 0.25}, {std::numeric_limits<float>::quiet_NaN(), 0.0},
        {std::numeric_limits<float>::infinity(), 1.0},
    };
    for (Case const& sample : cases)
        EXPECT_EQ(Capture::clampedPeak(sample.peak), sample.value) << sample.peak;
}

AudioDeviceInfo device(std::string const& uid, std::string const& name, std::uint32_t flags, bool grabber = false)
{
    AudioDeviceInfo info;
    info.uid = uid;
    info.name = name;
    info.flags = flags;
    info.grabber = grabber;
    return info;
}

TEST(CaptureDeviceList, DevicesThatAreNoHardwareComeLast)
{
    // Flag 2 puts Y at the end although it came first, while flag 1 on Z does not. The order of X
    // and Z is left open.
    Capture::AudioDeviceListNotification const list
        = Capture::listedDevices({device("Y", "Virtual", 2), device("X", "Microphone", 0), device("Z", "Line in", 1)});
    ASSERT_EQ(list.deviceIds.size(), 3u);
    EXPECT_EQ(list.deviceIds.back(), "Y");
    EXPECT_THAT(std::vector<std::string>(list.deviceIds.begin(), list.deviceIds.begin() + 2),
                UnorderedElementsAre("X", "Z"));
    EXPECT_EQ(list.deviceNames.at("X"), "Microphone");
    EXPECT_EQ(list.target, nullptr);
}

TEST(CaptureDeviceList, GrabbersAreLeftOutAndALaterDeviceOfAUidRenamesIt)
{
    EXPECT_TRUE(Capture::listedDevices({}).deviceIds.empty());
    Capture::AudioDeviceListNotification const onlyGrabbers
        = Capture::listedDevices({device("speakers.monitor", "Monitor of speakers", 2, true)});
    EXPECT_TRUE(onlyGrabbers.deviceIds.empty());
    EXPECT_TRUE(onlyGrabbers.deviceNames.empty());

    Capture::AudioDeviceListNotification const twice
        = Capture::listedDevices({device("mic", "First", 0), device("mic", "Second", 0)});
    // The ids keep one entry for each device, but the names are a map by uid, where the second
    // "mic" replaces the name of the first.
    EXPECT_THAT(twice.deviceIds, ElementsAre("mic", "mic"));
    ASSERT_EQ(twice.deviceNames.size(), 1u);
    EXPECT_EQ(twice.deviceNames.at("mic"), "Second");
}

// Many devices of both kinds: the order is a valid partition whatever the sort does inside.
TEST(CaptureDeviceList, ALongListKeepsEveryHardwareDeviceFirst)
{
    std::vector<AudioDeviceInfo> devices;
    // Indexes 0, 3, 6 up to 99 get flag 2, which makes 34 such devices and leaves 66 others.
    for (int index = 0; index < 100; ++index)
        devices.push_back(device("d" + std::to_string(index), "Device", index % 3 == 0 ? 2 : 0));
    Capture::AudioDeviceListNotification const list = Capture::listedDevices(devices);
    ASSERT_EQ(list.deviceIds.size(), 100u);
    auto const firstVirtual = std::find_if(list.deviceIds.begin(), list.deviceIds.end(), [](std::string const& uid) {
        // The uid carries the index, so "d17" gives 17 and shows the device's kind without its
        // flags.
        return std::stoi(uid.substr(1)) % 3 == 0;
    });
    // The first flagged device stands right behind the 66 others, and the next check finds none of
    // those after it.
    EXPECT_EQ(std::distance(list.deviceIds.begin(), firstVirtual), 66);
    EXPECT_TRUE(std::all_of(firstVirtual, list.deviceIds.end(),
                            [](std::string const& uid) { return std::stoi(uid.substr(1)) % 3 == 0; }));
}

} // namespace
