#pragma once

#include "Zanvel/Proc/IEffect.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// A video stream that runs a list of effects on every frame of its source, in the order they
// were added; without effects, frames pass unchanged. Its description is the source's as the
// effects change it.
class IFilterEffectVideo : public IStreamVideo
{
public:
    // Throws FilterException for a null effect.
    virtual void AddEffect(boost::intrusive_ptr<IEffect> const& effect) = 0;
};

} // namespace Proc
} // namespace Zanvel
