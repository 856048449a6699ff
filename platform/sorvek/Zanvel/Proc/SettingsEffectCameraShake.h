#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// A hand-held camera: shifts (fractions of the frame), a turn (in tenths of a right angle),
// the frequency of the shake per second and its persistence from 0 (jerky) to 1 (smooth).
class SettingsEffectCameraShake : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectCameraShake";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetSettings(double shiftX, double shiftY, double rotate, double frequency, double persistence)
    {
        shiftX_ = shiftX;
        shiftY_ = shiftY;
        rotate_ = rotate;
        frequency_ = frequency;
        persistence_ = persistence;
    }
    double GetShiftX() const { return shiftX_; }
    double GetShiftY() const { return shiftY_; }
    double GetRotate() const { return rotate_; }
    double GetFrequency() const { return frequency_; }
    double GetPersistence() const { return persistence_; }

private:
    double shiftX_ = 0.0;
    double shiftY_ = 0.0;
    double rotate_ = 0.0;
    double frequency_ = 0.0;
    double persistence_ = 0.0;
};

} // namespace Proc
} // namespace Zanvel
