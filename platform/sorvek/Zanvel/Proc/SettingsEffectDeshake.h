#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Steadies a shaky video: each frame is moved back by the camera's motion since the frame
// before, found by block matching; the border uncovered by the move is filled with the
// mirrored picture. `searchRange` is the largest shift searched, in pixels (the engine holds
// it to 0 .. 64); `exhaustiveSearch` tries every shift in it rather than a quicker descent.
class SettingsEffectDeshake : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectDeshake";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int searchRange = 128;
    bool exhaustiveSearch = true;
};

} // namespace Proc
} // namespace Zanvel
