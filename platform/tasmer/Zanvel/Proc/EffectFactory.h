#pragma once

#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Proc {

// Makes the resizer, the colour-space converter, the frame uploader and downloader, the video
// fade, the image blender, the cross-dissolve and the transition of every transition kernel,
// and the audio fade, mixer and crossfade. Every engine name gives the same CPU effects.
class EffectFactory : public RefCounted<IEffectFactory>
{
public:
    boost::intrusive_ptr<IEffect> CreateEffect(std::string const& classId, std::string const& implName) override;
    boost::intrusive_ptr<IEffectAudio> CreateAudioEffect(std::string const& classId,
                                                         std::string const& implName) override;
    boost::intrusive_ptr<IEffectAudioMixing> CreateAudioMixingEffect(std::string const& classId,
                                                                     std::string const& implName) override;
};

} // namespace Proc
} // namespace Zanvel
