#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Sharpens by `level`, 0 unchanged; the engine holds it to 0 .. 4.
class SettingsEffectSharpen : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectSharpen";

    std::string const& GetClassId() const override { return CLASS_ID; }

    double level = 0.0;
};

} // namespace Proc
} // namespace Zanvel
