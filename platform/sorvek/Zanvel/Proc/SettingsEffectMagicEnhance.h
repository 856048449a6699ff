#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Colour corrections: the automatic levels (0 off, 1 mild, 2 strong) and white balance, and the
// manual gamma, tone, saturation, hue (degrees 0 to 359), temperature and tint.
class SettingsEffectMagicEnhance : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectMagicEnhance";

    std::string const& GetClassId() const override { return CLASS_ID; }

    SettingsEffectMagicEnhance() = default;

    void SetGamma(double value) { gamma_ = value; }
    double GetGamma() const { return gamma_; }
    void SetBrightness(int value) { brightness_ = value; }
    int GetBrightness() const { return brightness_; }
    void SetContrast(int value) { contrast_ = value; }
    int GetContrast() const { return contrast_; }
    void SetSaturation(double value) { saturation_ = value; }
    double GetSaturation() const { return saturation_; }
    void SetTemperature(int value) { temperature_ = value; }
    int GetTemperature() const { return temperature_; }
    void SetTint(int value) { tint_ = value; }
    int GetTint() const { return tint_; }

    int autoContrastLevel = 0;
    int autoWhiteBalance = 0;
    int autoSaturationLevel = 0;
    int highlights = 0;
    int shadows = 0;
    int hue = 0;

private:
    double gamma_ = 1.0;
    int brightness_ = 0;
    int contrast_ = 0;
    double saturation_ = 1.0;
    int temperature_ = 0;
    int tint_ = 0;
};

} // namespace Proc
} // namespace Zanvel
