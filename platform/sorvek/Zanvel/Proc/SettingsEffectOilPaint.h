#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// An oil painting with a brush of `radius` pixels.
class SettingsEffectOilPaint : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectOilPaint";

    std::string const& GetClassId() const override { return CLASS_ID; }

    SettingsEffectOilPaint() = default;

    int radius = 5;
};

} // namespace Proc
} // namespace Zanvel
