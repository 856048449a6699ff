#pragma once

#include "Zanvel/Proc/IEffectAudioMixing.h"
#include "Zanvel/Proc/MixingEffectBase.h"
#include "Zanvel/Proc/SettingsEffectAudioCrossfade.h"

namespace Zanvel {
namespace Proc {

// Fades between two pieces of an audio map: of the pieces that cover a time, the one that
// started first fades out as the progress rises and the one that started last fades in, both
// linearly; any piece between them plays unchanged. Every sample gets the progress of its own
// time.
class EffectAudioCrossfade : public MixingEffectBase<IEffectAudioMixing, SettingsEffectAudioCrossfade>
{
public:
    void Apply(boost::intrusive_ptr<IDataAudio>& block) override;
    void Mix(std::vector<AudioLayer> const& layers, AudioBlockInfo const& block, long long windowStart,
             long long windowEnd, std::vector<double>& output) override;
};

} // namespace Proc
} // namespace Zanvel
