#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Reduces each colour channel to a number of levels.
class SettingsEffectPosterize : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectPosterize";

    std::string const& GetClassId() const override { return CLASS_ID; }

    SettingsEffectPosterize() = default;

    void SetColorsNumber(int value) { colorsNumber_ = value; }
    int GetColorsNumber() const { return colorsNumber_; }

private:
    int colorsNumber_ = 5;
};

} // namespace Proc
} // namespace Zanvel
