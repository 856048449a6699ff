/*
 * Builds volumes in temporary folders and checks which of them CaptureDevice::Create accepts as a
 * camcorder, which clips the device lists, and how it describes and compares itself. A test fills
 * a FakeCamcorder, hands its record to Create, with true for a volume that arrived and false for
 * one that left, and judges the pointer it gets back. For an arrived volume that pointer is empty
 * when no clip folder is found. The temporary folder vanishes with its FakeCamcorder, so that is
 * declared before the device and outlives it.
 */
#include "FakeCamcorder.h"
#include "LogCapture.h"

#include "CaptureDevices/CaptureDevice.h"

#include "Zanvel/Proc/ImplNames.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Zanvel::CaptureUtil;
using namespace Zanvel::CaptureUtil::AVCHD;

namespace {

// Asks for capture type 1 and sorts the names, because a directory listing has no guaranteed order
// and the tests compare whole vectors.
std::vector<std::string> clipNames(boost::intrusive_ptr<CaptureDevice> const& device)
{
    std::vector<std::string> names;
    for (auto const& settings : device->GetAvailableSettings(1))
        names.push_back(settings->GetDisplayName());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(CaptureDeviceTest, FindsTheClipFolderInAnyCaseAtAnyDepth)
{
    // The spellings vary in case and the depth runs from one folder to five, so neither an exact
    // name nor a fixed AVCHD path would pass.
    for (std::string const folder : {"STREAM", "stream", "Stream", "a/b/c/d/STREAM", "PRIVATE/AVCHD/BDMV/StReAm"}) {
        FakeCamcorder camcorder;
        camcorder.addClip(folder + "/00000.MTS");
        boost::intrusive_ptr<CaptureDevice> const device = CaptureDevice::Create(camcorder.record(), true);
        ASSERT_TRUE(device) << folder;
        // The folder comes back as it is spelled on disk: for StReAm the path ends in StReAm, not
        // in STREAM.
        EXPECT_EQ(device->GetCaptureFilesFolder().utf8string(), camcorder.path(folder));
        EXPECT_EQ(clipNames(device), std::vector<std::string>{"00000.MTS"}) << folder;
    }
}

TEST(CaptureDeviceTest, OfTwoClipFoldersTakesTheFirstMet)
{
    FakeCamcorder camcorder;
    camcorder.addClip("one/STREAM/00000.MTS");
    camcorder.addClip("two/STREAM/00001.MTS");
    // The walk meets the folders in the order the file system lists them.
    std::string const first = std::filesystem::directory_iterator(camcorder.root())->path().filename().string();
    boost::intrusive_ptr<CaptureDevice> const device = CaptureDevice::Create(camcorder.record(), true);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetCaptureFilesFolder().utf8string(), camcorder.path(first + "/STREAM"));
    // One setting shows that the clips of the two folders are not merged, which would give two.
    EXPECT_EQ(device->GetAvailableSettings(1).size(), 1u);
}

TEST(CaptureDeviceTest, ListsClipFilesOnly)
{
    FakeCamcorder camcorder;
    camcorder.addStandardClips();
    // Three near misses follow: another extension, a folder with a clip's name, and a clip's name
    // with .txt behind it. The standard clips end in .MTS and .mts, so the extension counts in
    // either case.
    camcorder.addClip(FakeCamcorder::STREAM + "/00002.m2ts");
    camcorder.addFolder(FakeCamcorder::STREAM + "/CLIPS.MTS");
    camcorder.addText(FakeCamcorder::STREAM + "/00003.MTS.txt", "x");
    boost::intrusive_ptr<CaptureDevice> const device = CaptureDevice::Create(camcorder.record(), true);
    ASSERT_TRUE(device);
    EXPECT_EQ(clipNames(device), (std::vector<std::string>{"00000.MTS", "00001.mts"}));
}

TEST(CaptureDeviceTest, FollowsNoSymbolicLinksOffTheVolume)
{
    FakeCamcorder outside;
    outside.addClip("STREAM/00000.MTS");
    FakeCamcorder linkedFolder;
    // The link bears the right name and leads to a folder with a clip, so being a link is all that
    // rules it out.
    linkedFolder.addSymlink(outside.path("STREAM"), "PRIVATE/STREAM");
    EXPECT_FALSE(CaptureDevice::Create(linkedFolder.record(), true));

    FakeCamcorder linkedClip;
    // A real clip beside the link tells a skipped link from a list that is empty for some other
    // reason.
    linkedClip.addClip("STREAM/00001.MTS");
    linkedClip.addSymlink(outside.path("STREAM/00000.MTS"), "STREAM/00000.MTS");
    boost::intrusive_ptr<CaptureDevice> const device = CaptureDevice::Create(linkedClip.record(), true);
    ASSERT_TRUE(device);
    EXPECT_EQ(clipNames(device), std::vector<std::string>{"00001.MTS"});
}

TEST(CaptureDeviceTest, WalksSixteenFoldersDeepAndNoDeeper)
{
    std::string sixteen;
    // Fifteen folders named d make STREAM the sixteenth below the root. The second volume adds one
    // more d, which puts STREAM at seventeen, just past the limit.
    for (int i = 0; i < 15; ++i)
        sixteen += "d/";
    FakeCamcorder found;
    found.addClip(sixteen + "STREAM/00000.MTS");
    EXPECT_TRUE(CaptureDevice::Create(found.record(), true));
    FakeCamcorder tooDeep;
    tooDeep.addClip(sixteen + "d/STREAM/00000.MTS");
    EXPECT_FALSE(CaptureDevice::Create(tooDeep.record(), true));
}

TEST(CaptureDeviceTest, AVolumeWithoutClipFolderIsNoCamcorderButCanLeave)
{
    FakeCamcorder stick;
    stick.addText("notes.txt", "x");
    EXPECT_FALSE(CaptureDevice::Create(stick.record(), true));
    // With false the clip folder is not required: the same volume that was refused above now gives
    // a device, only without settings.
    boost::intrusive_ptr<CaptureDevice> const departed = CaptureDevice::Create(stick.record(), false);
    ASSERT_TRUE(departed);
    EXPECT_TRUE(departed->GetAvailableSettings(1).empty());
    // Not even a mount path is needed, since a volume that has left may no longer have one. The ID
    // is enough to tell which device went.
    EXPECT_TRUE(CaptureDevice::Create(USBDevice{"gone", "/sys/x", "", "", "", "", "", ""}, false));
}

TEST(CaptureDeviceTest, DescribesItselfAndFiltersByCaptureType)
{
    FakeCamcorder camcorder;
    camcorder.addStandardClips();
    // The capture of the log has to begin before Create, which writes the line looked for below.
    LogCapture log;
    boost::intrusive_ptr<CaptureDevice> const device = CaptureDevice::Create(camcorder.record("/sys/usb/7"), true);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetDisplayName(), "Camcorder");
    EXPECT_EQ(device->GetID(), "/sys/usb/7");
    EXPECT_EQ(device->GetSupportedCaptureType(), 1);
    EXPECT_EQ(device->GetAvailableSettings(1).size(), 2u);
    EXPECT_TRUE(device->GetAvailableSettings(2).empty());
    EXPECT_EQ(device->GetImplName(), Zanvel::Proc::ImplNames::AVCHD);
    std::string const expected = "CaptureDevice created with mount path=" + camcorder.root() +
                                 ", and end path=" + camcorder.path(FakeCamcorder::STREAM);
    std::vector<std::string> const lines = log.texts();
    // The line is searched for among all those captured, so further log lines do no harm.
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
}

TEST(CaptureDeviceTest, DevicesWithOneIdAreEqual)
{
    FakeCamcorder camcorder;
    camcorder.addStandardClips();
    // The copy keeps the ID but differs in name and mount path and is created as departed, yet it
    // equals the first device. The third has the same volume and name under another ID and is
    // unequal, so the ID alone decides.
    USBDevice other = camcorder.record("/sys/usb/7");
    other.name = "Other";
    other.mountPath.clear();
    boost::intrusive_ptr<CaptureDevice> const a = CaptureDevice::Create(camcorder.record("/sys/usb/7"), true);
    boost::intrusive_ptr<CaptureDevice> const b = CaptureDevice::Create(other, false);
    boost::intrusive_ptr<CaptureDevice> const c = CaptureDevice::Create(camcorder.record("/sys/usb/8"), true);
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *c);
}
