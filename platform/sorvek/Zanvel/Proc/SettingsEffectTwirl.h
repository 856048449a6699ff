#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The picture turns about its centre and twirls, more towards the middle: the start values and
// speeds per second, in turns.
class SettingsEffectTwirl : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectTwirl";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetParams(double startRotate, double speedRotate, double startTwirl, double speedTwirl)
    {
        startRotate_ = startRotate;
        speedRotate_ = speedRotate;
        startTwirl_ = startTwirl;
        speedTwirl_ = speedTwirl;
    }
    double GetStartRotate() const { return startRotate_; }
    double GetSpeedRotate() const { return speedRotate_; }
    double GetStartTwirl() const { return startTwirl_; }
    double GetSpeedTwirl() const { return speedTwirl_; }

private:
    double startRotate_ = 0.0;
    double speedRotate_ = 0.1;
    double startTwirl_ = 0.0;
    double speedTwirl_ = 0.2;
};

} // namespace Proc
} // namespace Zanvel
