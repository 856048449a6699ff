#pragma once

#include "CaptureDevices/USBDevice.h"
#include "Export.h"

#include "Zanvel/CaptureUtil/ICaptureDevice.h"
#include "Zanvel/RefCountImpl.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

// The name of a camcorder's clip folder and the extension of its clips, both compared without
// regard to case.
extern CAMVEX_EXPORT std::string const CAPTURE_FILES_FOLDER_NAME;
extern CAMVEX_EXPORT std::string const CAPTURE_FILE_EXTENSION;

// A connected camcorder: the mounted volume of a USB device and the clips in its STREAM folder,
// listed once when it is found.
class CAMVEX_EXPORT CaptureDevice : public RefCounted<ICaptureDevice>
{
public:
    // Walks give up below this depth and after this many entries, so a big drive cannot keep
    // the detector busy.
    static int constexpr kMaxDepth = 16;
    static long constexpr kMaxEntries = 100000;

    // Null when `requireFolder` and the volume has no clip folder.
    static boost::intrusive_ptr<CaptureDevice> Create(USBDevice const& device, bool requireFolder);

    CaptureDevice(USBDevice const& device, ioPath const& folder);

    // The first real folder called `name` (any case) on the file system of `root`, depth first;
    // empty when there is none. Symbolic links are not followed.
    static ioPath findCaptureFilesFolder(ioPath const& root, std::string const& name);
    // Settings for the regular files directly in `folder` whose extension is `extension` (any
    // case), in directory order.
    static CaptureSettingsList filesInFolder(ioPath const& folder, std::string const& extension);

    USBDevice const& GetUSBDevice() const;
    ioPath const& GetCaptureFilesFolder() const;

    std::string GetDisplayName() const override;
    std::string GetID() const override;
    int GetSupportedCaptureType() const override;
    CaptureSettingsList GetAvailableSettings(int captureType) const override;
    std::string GetImplName() const override;
    bool operator==(ICaptureDevice const& other) const override;

private:
    USBDevice const m_device;
    ioPath const m_folder;
    // Fixed at construction.
    CaptureSettingsList const m_settings;
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
