#pragma once

#include "Zanvel/Proc/IDataAudio.h"
#include "Zanvel/Proc/IEffectBase.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// Works on one block of audio samples at a time; the block keeps its sample format, layout,
// rate and length.
class IEffectAudio : public IEffectBase
{
public:
    // Applies the effect; `block` may be replaced by a new block, the old one stays unchanged.
    virtual void Apply(boost::intrusive_ptr<IDataAudio>& block) = 0;
};

} // namespace Proc
} // namespace Zanvel
