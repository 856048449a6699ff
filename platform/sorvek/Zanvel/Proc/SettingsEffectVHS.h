#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// A worn video tape: the speed of the rolling band, the shift of the colour channels, the
// smoothness of the picture and the relief of the tape noise, each 0 .. 1.
class SettingsEffectVHS : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectVHS";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetParams(double speed, double shift, double smoothness, double relief)
    {
        speed_ = speed;
        shift_ = shift;
        smoothness_ = smoothness;
        relief_ = relief;
    }
    double GetSpeed() const { return speed_; }
    double GetShift() const { return shift_; }
    double GetSmoothness() const { return smoothness_; }
    double GetRelief() const { return relief_; }

private:
    double speed_ = 0.07;
    double shift_ = 0.05;
    double smoothness_ = 0.07;
    double relief_ = 0.05;
};

} // namespace Proc
} // namespace Zanvel
