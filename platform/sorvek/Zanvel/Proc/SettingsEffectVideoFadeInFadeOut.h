#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The class of the video fade: frames fade towards black as the effect's progress falls from 1
// (the picture unchanged) to 0 (black). The effect needs no settings; the progress comes from
// its time interval.
class SettingsEffectVideoFadeInFadeOut : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectVideoFadeInFadeOut";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
