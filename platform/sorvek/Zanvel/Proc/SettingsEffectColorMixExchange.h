#pragma once

#include "Zanvel/Proc/Settings.h"
#include "Zanvel/Proc/Color.h"

namespace Zanvel {
namespace Proc {

// Exchanges colours towards one colour.
class SettingsEffectColorMixExchange : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectColorMixExchange";

    std::string const& GetClassId() const override { return CLASS_ID; }

    Color color;
};

} // namespace Proc
} // namespace Zanvel
