#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Brush strokes: their angle in degrees, size and roughness in pixels, and one of two patterns.
class SettingsEffectColorBrush : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectColorBrush";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int angle = 45;
    int size = 10;
    int rough = 10;
    int brushType = 0;
};

} // namespace Proc
} // namespace Zanvel
