#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The picture through glass tiles: the tiles' angle, curvature and repeats across and down.
class SettingsEffectGlassMosaic : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectGlassMosaic";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetParams(double angle, double curve, double repeatsH, double repeatsV)
    {
        angle_ = angle;
        curve_ = curve;
        repeatsH_ = repeatsH;
        repeatsV_ = repeatsV;
    }
    double GetAngle() const { return angle_; }
    double GetCurve() const { return curve_; }
    double GetRepeatsH() const { return repeatsH_; }
    double GetRepeatsV() const { return repeatsV_; }

private:
    double angle_ = 0.5;
    double curve_ = 0.1;
    double repeatsH_ = 0.25;
    double repeatsV_ = 0.25;
};

} // namespace Proc
} // namespace Zanvel
