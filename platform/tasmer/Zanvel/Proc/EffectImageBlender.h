#pragma once

#include "Zanvel/Proc/IEffectVideoMixing.h"
#include "Zanvel/Proc/MixingEffectBase.h"
#include "Zanvel/Proc/SettingsEffectImageBlender.h"

namespace Zanvel {
namespace Proc {

// Lays the pieces of a video map over each other, bottom first, each as opaque as its alpha
// says, over transparent black.
class EffectImageBlender : public MixingEffectBase<IEffectVideoMixing, SettingsEffectImageBlender>
{
public:
    void Apply(boost::intrusive_ptr<IDataVideo>& frame) override;
    boost::intrusive_ptr<IDataVideo> Mix(std::vector<VideoLayer> const& layers, long long time,
                                         long long windowStart, long long windowEnd) override;
};

} // namespace Proc
} // namespace Zanvel
