#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Brings frames from graphics memory into main memory. Frames here always live in main memory,
// so the downloader passes them on unchanged; the flags matter to graphics engines only.
class SettingsFrameDownloader : public Settings
{
public:
    static inline std::string const CLASS_ID = "FrameDownloader";

    explicit SettingsFrameDownloader(int flags) : flags_(flags) {}

    std::string const& GetClassId() const override { return CLASS_ID; }
    int GetFlags() const { return flags_; }

private:
    int flags_;
};

} // namespace Proc
} // namespace Zanvel
