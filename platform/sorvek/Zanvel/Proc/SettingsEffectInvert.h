#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The negative of the picture; no settings.
class SettingsEffectInvert : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectInvert";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
