#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The class of the audio crossfade: placed on an audio smart map over the overlap of two
// pieces, it fades the earlier piece out and the later one in as its progress rises from 0
// to 1. The effect needs no settings.
class SettingsEffectAudioCrossfade : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectAudioCrossfade";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
