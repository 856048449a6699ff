#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Takes frames into graphics memory for the graphics engine. Its effects run on the CPU here,
// so the uploader passes frames on unchanged.
class SettingsFrameUploader : public Settings
{
public:
    static inline std::string const CLASS_ID = "FrameUploader";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
