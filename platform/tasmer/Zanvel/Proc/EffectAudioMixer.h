#pragma once

#include "Zanvel/Proc/IEffectAudioMixing.h"
#include "Zanvel/Proc/MixingEffectBase.h"
#include "Zanvel/Proc/SettingsEffectAudioMixer.h"

namespace Zanvel {
namespace Proc {

// Adds up the sound of the pieces of an audio map.
class EffectAudioMixer : public MixingEffectBase<IEffectAudioMixing, SettingsEffectAudioMixer>
{
public:
    void Apply(boost::intrusive_ptr<IDataAudio>& block) override;
    void Mix(std::vector<AudioLayer> const& layers, AudioBlockInfo const& block, long long windowStart,
             long long windowEnd, std::vector<double>& output) override;
};

} // namespace Proc
} // namespace Zanvel
