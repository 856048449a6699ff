/*
 * Builds a capture device from a USB device by finding its stream folder and listing the capture
 * files in it. Create searches below the mount path, then the constructor reads the folder once
 * and keeps the resulting settings, so files that appear later are not in the list. Both the
 * search and the listing use lstat, which keeps symbolic links out, and both stop after a bounded
 * number of entries. The remaining methods answer from the stored device, folder and settings
 * without touching the disk.
 */
#include "CaptureDevices/CaptureDevice.h"

#include "CaptureSettings/CaptureSettings.h"

#include "Zanvel/Proc/ImplNames.h"

#include <boost/algorithm/string/predicate.hpp>
#include <glog/logging.h>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

std::string const CAPTURE_FILES_FOLDER_NAME = "STREAM";
std::string const CAPTURE_FILE_EXTENSION = "MTS";

namespace {

using DeviceFolderHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

// The handle closes the folder on every way out of the caller; a null one, from a failed opendir,
// is not closed.
DeviceFolderHandle openDeviceFolder(std::string const& path)
{
    return DeviceFolderHandle(opendir(path.c_str()), &closedir);
}

bool isDotEntry(char const* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A depth-first search over real folders of one file system, with a bound on depth and on the
// entries looked at.
class StreamFolderSearch
{
public:
    StreamFolderSearch(std::string name, dev_t device) : m_name(std::move(name)), m_device(device) {}

    // Tests each folder's name before going into it, so the first match in readdir order wins,
    // even a deep one ahead of a shallower one listed later. Each level keeps its folder open
    // while deeper ones are searched.
    std::string find(std::string const& folder, int depth)
    {
        DeviceFolderHandle const dir = openDeviceFolder(folder);
        if (!dir)
            return {};
        while (dirent const* entry = readdir(dir.get())) {
            if (isDotEntry(entry->d_name))
                continue;
            // The counter is shared by all levels, so it bounds the whole search and not each
            // folder.
            if (++m_entries > CaptureDevice::kMaxEntries)
                return {};
            std::string const path = folder + "/" + entry->d_name;
            struct stat status;
            // Skipping links rules out cycles through them, and the device test keeps the search
            // from entering another mounted file system.
            if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_dev != m_device)
                continue;
            if (boost::algorithm::iequals(entry->d_name, m_name))
                return path;
            if (depth < CaptureDevice::kMaxDepth) {
                std::string found = find(path, depth + 1);
                // Once the bound is passed, the empty result travels up through the callers and
                // ends the search.
                if (!found.empty() || m_entries > CaptureDevice::kMaxEntries)
                    return found;
            }
        }
        return {};
    }

private:
    std::string const m_name;
    dev_t const m_device;
    long m_entries = 0;
};

} // namespace

boost::intrusive_ptr<CaptureDevice> CaptureDevice::Create(USBDevice const& device, bool requireFolder)
{
    // An empty folder means that nothing was found. Without requireFolder the device is still
    // made, with no settings.
    ioPath const folder = findCaptureFilesFolder(ioPath(device.mountPath), CAPTURE_FILES_FOLDER_NAME);
    if (requireFolder && folder.empty())
        return nullptr;
    return new CaptureDevice(device, folder);
}

CaptureDevice::CaptureDevice(USBDevice const& device, ioPath const& folder)
    : m_device(device), m_folder(folder), m_settings(filesInFolder(folder, CAPTURE_FILE_EXTENSION))
{
    LOG(INFO) << "CaptureDevice created with mount path=" << m_device.mountPath
              << ", and end path=" << m_folder.utf8string();
}

ioPath CaptureDevice::findCaptureFilesFolder(ioPath const& root, std::string const& name)
{
    std::string const rootPath = root.utf8string();
    struct stat status;
    // The root's own device number is the one that the folders below must share.
    if (rootPath.empty() || lstat(rootPath.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    // The root's entries are depth 1, so the search sees kMaxDepth levels below the root.
    std::string const found = StreamFolderSearch(name, status.st_dev).find(rootPath, 1);
    return found.empty() ? ioPath() : ioPath(found);
}

CaptureSettingsList CaptureDevice::filesInFolder(ioPath const& folder, std::string const& extension)
{
    CaptureSettingsList result;
    std::string const folderPath = folder.utf8string();
    DeviceFolderHandle const dir = openDeviceFolder(folderPath);
    if (folderPath.empty() || !dir)
        return result;
    std::string const wanted = "." + extension;
    long entries = 0;
    while (dirent const* entry = readdir(dir.get())) {
        if (isDotEntry(entry->d_name))
            continue;
        // Passing the bound here keeps the files found so far, whereas the folder search gives up
        // with nothing.
        if (++entries > kMaxEntries)
            break;
        std::string const path = folderPath + "/" + entry->d_name;
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // The extension comes with its dot, hence the one in wanted: "00001.mts" gives ".mts",
        // which equals ".MTS" without regard to case. An empty extension lets every regular file
        // through.
        if (!extension.empty() && !boost::algorithm::iequals(std::filesystem::path(entry->d_name).extension().string(), wanted))
            continue;
        result.push_back(CaptureSettings::Create(ioPath(path)));
    }
    return result;
}

USBDevice const& CaptureDevice::GetUSBDevice() const
{
    return m_device;
}

ioPath const& CaptureDevice::GetCaptureFilesFolder() const
{
    return m_folder;
}

std::string CaptureDevice::GetDisplayName() const
{
    return m_device.name;
}

std::string CaptureDevice::GetID() const
{
    return m_device.registryPath;
}

int CaptureDevice::GetSupportedCaptureType() const
{
    return 1;
}

CaptureSettingsList CaptureDevice::GetAvailableSettings(int captureType) const
{
    // The type is a bit mask: 3 includes bit 1 and gets the list, 2 does not and gets an empty
    // one. The bit must agree with GetSupportedCaptureType.
    return (captureType & 1) ? m_settings : CaptureSettingsList();
}

std::string CaptureDevice::GetImplName() const
{
    return Proc::ImplNames::AVCHD;
}

bool CaptureDevice::operator==(ICaptureDevice const& other) const
{
    // Only the IDs count, so the same device under another mount path still compares equal.
    return GetID() == other.GetID();
}

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
