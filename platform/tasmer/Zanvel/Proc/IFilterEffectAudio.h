#pragma once

#include "Zanvel/Proc/IEffectAudio.h"
#include "Zanvel/Proc/IStreamAudio.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// An audio stream that runs a list of effects on every block of its source, in the order they
// were added; without effects, blocks pass unchanged.
class IFilterEffectAudio : public IStreamAudio
{
public:
    // Throws FilterException for a null effect.
    virtual void AddEffect(boost::intrusive_ptr<IEffectAudio> const& effect) = 0;
};

} // namespace Proc
} // namespace Zanvel
