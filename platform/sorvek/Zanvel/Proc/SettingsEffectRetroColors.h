#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Old colour schemes: 0 retro, 1 seventies, 2 grayscale, 3 sepia.
class SettingsEffectRetroColors : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectRetroColors";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int type = 0;
};

} // namespace Proc
} // namespace Zanvel
