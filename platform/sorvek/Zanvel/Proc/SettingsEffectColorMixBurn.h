#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Burns the colours with a strength.
class SettingsEffectColorMixBurn : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectColorMixBurn";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetStrength(double value) { strength_ = value; }
    double GetStrength() const { return strength_; }

private:
    double strength_ = 1.0;
};

} // namespace Proc
} // namespace Zanvel
