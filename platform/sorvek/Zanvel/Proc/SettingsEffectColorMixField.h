#pragma once

#include "Zanvel/Proc/Settings.h"
#include "Zanvel/Proc/Color.h"

namespace Zanvel {
namespace Proc {

// Fills what lies beyond a threshold with a field colour, at a contrast.
class SettingsEffectColorMixField : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectColorMixField";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetThreshold(double value) { threshold_ = value; }
    double GetThreshold() const { return threshold_; }
    void SetContrast(double value) { contrast_ = value; }
    double GetContrast() const { return contrast_; }

    Color fieldColor;

private:
    double threshold_ = 0.5;
    double contrast_ = 0.5;
};

} // namespace Proc
} // namespace Zanvel
