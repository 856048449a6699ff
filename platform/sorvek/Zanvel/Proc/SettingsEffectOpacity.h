#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The clip's opacity, 0 transparent to 1 opaque.
class SettingsEffectOpacity : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectOpacity";

    std::string const& GetClassId() const override { return CLASS_ID; }

    double opacity = 1.0;
};

} // namespace Proc
} // namespace Zanvel
