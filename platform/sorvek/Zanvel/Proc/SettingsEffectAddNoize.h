#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Noise of strength `level` (0 .. 1): `type` 1 colourful, 0 black and white.
class SettingsEffectAddNoize : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectAddNoize";

    std::string const& GetClassId() const override { return CLASS_ID; }

    double level = 0.15;
    int type = 1;
};

} // namespace Proc
} // namespace Zanvel
