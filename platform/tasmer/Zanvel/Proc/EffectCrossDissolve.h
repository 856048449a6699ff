#pragma once

#include "Zanvel/Proc/FramePool.h"
#include "Zanvel/Proc/IEffectVideoMixing.h"
#include "Zanvel/Proc/MixingEffectBase.h"
#include "Zanvel/Proc/SettingsTransitionCrossDissolve.h"

namespace Zanvel {
namespace Proc {

// The plain transition between two pieces of a video map: of the pieces that cover a time it
// takes the one that started first (the outgoing piece) and the one that started last (the
// incoming piece) and shows the incoming one through the outgoing one as far as the progress
// says. With one piece it shows that piece. The mixed frames take memory that earlier mixed
// frames have let go.
class EffectCrossDissolve : public MixingEffectBase<IEffectVideoMixing, SettingsTransitionCrossDissolve>
{
public:
    void Apply(boost::intrusive_ptr<IDataVideo>& frame) override;
    boost::intrusive_ptr<IDataVideo> Mix(std::vector<VideoLayer> const& layers, long long time,
                                         long long windowStart, long long windowEnd) override;

private:
    // Used by the thread that reads the map, under the map's lock, as Mix is.
    FramePool frames_;
};

} // namespace Proc
} // namespace Zanvel
