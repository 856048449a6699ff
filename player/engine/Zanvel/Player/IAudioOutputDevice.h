#pragma once

#include "Zanvel/Player/IAudioRenderer.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Player {

// One audio output: both results are the same renderer.
class IAudioOutputDevice : public virtual IRefCountable
{
public:
    virtual boost::intrusive_ptr<IAudioRendererControl> GetControl() = 0;
    virtual boost::intrusive_ptr<IAudioRenderer> GetRenderer() = 0;
};

} // namespace Player
} // namespace Zanvel
