#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IEffect.h"
#include "Zanvel/Proc/IEffectAudio.h"
#include "Zanvel/Proc/IEffectAudioMixing.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Zanvel {
namespace Proc {

class IEffectFactory : public virtual IRefCountable
{
public:
    // A new video effect for settings of class `classId` on engine `implName` (ImplNames).
    // Never null: an unknown class or engine throws FilterException.
    virtual boost::intrusive_ptr<IEffect> CreateEffect(std::string const& classId, std::string const& implName) = 0;

    // A new audio effect, likewise.
    virtual boost::intrusive_ptr<IEffectAudio> CreateAudioEffect(std::string const& classId,
                                                                 std::string const& implName) = 0;

    // A new effect that mixes the pieces of an audio smart map (the mixer, the crossfade),
    // likewise.
    virtual boost::intrusive_ptr<IEffectAudioMixing> CreateAudioMixingEffect(std::string const& classId,
                                                                             std::string const& implName) = 0;
};

} // namespace Proc
} // namespace Zanvel
