#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Scatters pixels over a distance `level` (a fraction of the frame) with a probability.
class SettingsEffectDiffuse : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectDiffuse";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetParams(double level, double probability)
    {
        level_ = level;
        probability_ = probability;
    }
    double GetLevel() const { return level_; }
    double GetProbability() const { return probability_; }

private:
    double level_ = 0.05;
    double probability_ = 0.25;
};

} // namespace Proc
} // namespace Zanvel
