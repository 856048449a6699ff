#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Mirrors one half onto the other: 0 off, 1 the first half onto the second, 2 the second onto
// the first.
class SettingsEffectMirror : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectMirror";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int vertical = 0;
    int horizontal = 2;
};

} // namespace Proc
} // namespace Zanvel
