#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// A stream over one frame: after every seek it delivers the frame `frameCount` times, each
// copy following the previous one, and then ends.
class SettingsStreamOneFrame : public Settings
{
public:
    static inline std::string const CLASS_ID = "StreamOneFrame";

    explicit SettingsStreamOneFrame(int frameCount) : frameCount_(frameCount) {}

    std::string const& GetClassId() const override { return CLASS_ID; }
    int GetFrameCount() const { return frameCount_; }

private:
    int frameCount_;
};

} // namespace Proc
} // namespace Zanvel
