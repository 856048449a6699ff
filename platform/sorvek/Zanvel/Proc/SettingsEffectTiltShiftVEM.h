#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Blurs outside a sharp band between two lines a*x + b*y + c = 0 (frame fractions), with a
// softness of the band's edge and the blur's radius.
class SettingsEffectTiltShiftVEM : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectTiltShiftVEM";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetParams(double smoothness, double blurRadius)
    {
        smoothness_ = smoothness;
        blurRadius_ = blurRadius;
    }
    void SetUpperLine(double a, double b, double c)
    {
        upper_[0] = a;
        upper_[1] = b;
        upper_[2] = c;
    }
    void SetLowerLine(double a, double b, double c)
    {
        lower_[0] = a;
        lower_[1] = b;
        lower_[2] = c;
    }
    double GetSmoothness() const { return smoothness_; }
    double GetBlurRadius() const { return blurRadius_; }
    double const* GetUpperLine() const { return upper_; }
    double const* GetLowerLine() const { return lower_; }

private:
    double smoothness_ = 0.2;
    double blurRadius_ = 0.01;
    double upper_[3] = {0.0, 1.0, 0.1};
    double lower_[3] = {0.0, 1.0, 0.9};
};

} // namespace Proc
} // namespace Zanvel
