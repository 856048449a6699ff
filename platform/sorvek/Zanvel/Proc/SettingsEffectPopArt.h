#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Tiles of the picture, `amount` a row and a column, each posterised to `levels` levels and
// coloured by its own hue: the first tile's hue offset, the step between tiles and the saturation.
class SettingsEffectPopArt : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectPopArt";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetParams(int amount, int levels, double saturation, double hue, double offset)
    {
        amount_ = amount;
        levels_ = levels;
        saturation_ = saturation;
        hue_ = hue;
        offset_ = offset;
    }
    int GetAmount() const { return amount_; }
    int GetLevels() const { return levels_; }
    double GetSaturation() const { return saturation_; }
    double GetHue() const { return hue_; }
    double GetOffset() const { return offset_; }

private:
    int amount_ = 1;
    int levels_ = 1;
    double saturation_ = 0.0;
    double hue_ = 0.0;
    double offset_ = 0.0;
};

} // namespace Proc
} // namespace Zanvel
