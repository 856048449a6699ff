#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Turns the picture by quarter turns clockwise; the frame's width and height swap with odd ones.
class SettingsEffectTranspose : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectTranspose";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void AddAngle90() { quarterTurns = (quarterTurns + 1) % 4; }

    int quarterTurns = 0;
};

} // namespace Proc
} // namespace Zanvel
