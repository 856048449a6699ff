#pragma once

#include "Zanvel/Proc/Settings.h"
#include "Zanvel/Proc/Color.h"

namespace Zanvel {
namespace Proc {

// Sets two colours apart.
class SettingsEffectColorMixDistinguish : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectColorMixDistinguish";

    std::string const& GetClassId() const override { return CLASS_ID; }

    Color distinguish;
    Color separation;
};

} // namespace Proc
} // namespace Zanvel
