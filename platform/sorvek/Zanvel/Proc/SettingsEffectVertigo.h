#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// A pulsing zoom that swirls: the strength of the zoom and the pulses per second.
class SettingsEffectVertigo : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectVertigo";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetParams(double scale, double speed)
    {
        scale_ = scale;
        speed_ = speed;
    }
    double GetScale() const { return scale_; }
    double GetSpeed() const { return speed_; }

private:
    double scale_ = 0.07;
    double speed_ = 0.05;
};

} // namespace Proc
} // namespace Zanvel
