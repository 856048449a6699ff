/*
 * Carries four lens numbers under a class id; they hold their defaults until SetParams replaces
 * them, and the getters return them as stored.
 */
#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The picture through a fish-eye lens.
class SettingsEffectFishEye : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectFishEye";

    // The string is static, so the reference outlives this object.
    std::string const& GetClassId() const override { return CLASS_ID; }

    // Replaces all four together: to change one, pass the others back from their getters. All are
    // doubles, so swapped arguments still compile.
    void SetParams(double koeff, double signDist, double dist, double lensRadius)
    {
        koeff_ = koeff;
        signDist_ = signDist;
        dist_ = dist;
        lensRadius_ = lensRadius;
    }
    double GetKoeff() const { return koeff_; }
    double GetSignDist() const { return signDist_; }
    double GetDist() const { return dist_; }
    double GetLensRadius() const { return lensRadius_; }

private:
    double koeff_ = 1.4;
    double signDist_ = 8.0;
    double dist_ = 8.0;
    double lensRadius_ = 2.0;
};

} // namespace Proc
} // namespace Zanvel
