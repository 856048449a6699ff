#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The class of the audio mixing effect: placed on an audio smart map, it adds up the sound of
// the pieces that cover a time. The effect needs no settings.
class SettingsEffectAudioMixer : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectAudioMixer";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
