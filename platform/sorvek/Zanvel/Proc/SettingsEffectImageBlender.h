#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The class of the image blender: placed on a video smart map, it lays the pieces that cover a
// time over each other in their z order, each drawn with its own transparency. The effect
// needs no settings.
class SettingsEffectImageBlender : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectImageBlender";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
