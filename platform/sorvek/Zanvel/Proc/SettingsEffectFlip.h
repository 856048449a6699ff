#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Turns the picture over: `horizontal` mirrors left and right, `vertical` top and bottom.
class SettingsEffectFlip : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectFlip";

    std::string const& GetClassId() const override { return CLASS_ID; }

    bool horizontal = false;
    bool vertical = false;
};

} // namespace Proc
} // namespace Zanvel
