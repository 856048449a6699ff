#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Makes the pixels near the key colour transparent: the hue tolerance in degrees (0 .. 180) and
// the noise level 0 .. 1 that softens the edge of the key.
class SettingsEffectChromakey : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectChromakey";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetParams(int hueTolerance, double noiseLevel)
    {
        hueTolerance_ = hueTolerance;
        noiseLevel_ = noiseLevel;
    }
    int GetHueTolerance() const { return hueTolerance_; }
    double GetNoiseLevel() const { return noiseLevel_; }

    unsigned char red = 0;
    unsigned char green = 200;
    unsigned char blue = 0;

private:
    int hueTolerance_ = 80;
    double noiseLevel_ = 0.0;
};

} // namespace Proc
} // namespace Zanvel
