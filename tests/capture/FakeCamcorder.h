#pragma once

#include "SharedTestMedia.h"

#include "CaptureDevices/USBDevice.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

// A camcorder's volume in a temporary folder, built file by file.
class FakeCamcorder
{
public:
    static inline std::string const STREAM = "PRIVATE/AVCHD/BDMV/STREAM";

    std::string root() const { return m_dir.path().toStdString(); }
    std::string path(std::string const& relative) const { return root() + "/" + relative; }

    std::string addFolder(std::string const& relative) const
    {
        std::filesystem::create_directories(path(relative));
        return path(relative);
    }

    // A copy of a shared test clip (avchd_clip.mts unless told).
    std::string addClip(std::string const& relative, std::string const& media = "avchd_clip.mts") const
    {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        std::filesystem::copy_file(SharedTestMedia(media), path(relative));
        return path(relative);
    }

    std::string addText(std::string const& relative, std::string const& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        std::ofstream(path(relative)) << text;
        return path(relative);
    }

    void addSymlink(std::string const& target, std::string const& relative) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        std::filesystem::create_symlink(target, path(relative));
    }

    // The usual camcorder: two clips in PRIVATE/AVCHD/BDMV/STREAM.
    void addStandardClips() const
    {
        addClip(STREAM + "/00000.MTS");
        addClip(STREAM + "/00001.mts");
    }

    // The detector's record of a USB device whose volume this is.
    Zanvel::CaptureUtil::AVCHD::USBDevice record(std::string const& id = "/sys/devices/usb1/1-1") const
    {
        return {"Camcorder", id, "Maker", "Camcorder", "SN1", "256", "CAM", root()};
    }

private:
    QTemporaryDir m_dir;
};
