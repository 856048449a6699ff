#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The class of the audio fade: samples fade towards silence as the effect's progress falls
// from 1 (the sound unchanged) to 0 (silence). The effect needs no settings; the progress comes
// from its time interval, sample by sample.
class SettingsEffectAudioFadeInFadeOut : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectAudioFadeInFadeOut";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
