#pragma once

#include "Zanvel/Proc/EffectBase.h"
#include "Zanvel/Proc/IEffectAudio.h"

namespace Zanvel {
namespace Proc {

// Fades samples towards silence by the progress at each sample's time: 1 leaves the sound as
// it is, 0 silences it. Samples outside the time interval pass unchanged.
class EffectAudioFadeInFadeOut : public EffectBase<IEffectAudio>
{
public:
    // Takes SettingsEffectAudioFadeInFadeOut only; the effect needs none.
    void SetSettings(Settings const& settings) override;
    // Throws ProcException for a block whose samples are not interleaved in a known format.
    void Apply(boost::intrusive_ptr<IDataAudio>& block) override;
};

} // namespace Proc
} // namespace Zanvel
