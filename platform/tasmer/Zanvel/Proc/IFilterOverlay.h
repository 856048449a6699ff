#pragma once

#include "Zanvel/Proc/IOverlayProvider.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// A video filter that draws its overlay provider's picture of each frame's time over the
// frame. Frames without a picture pass unchanged; frames with one become BGRA.
class IFilterOverlay : public IStreamVideo
{
public:
    // The provider to ask; null draws nothing. Set it before the filter is read.
    virtual void SetOverlayProvider(boost::intrusive_ptr<IOverlayProvider> const& provider) = 0;
};

} // namespace Proc
} // namespace Zanvel
