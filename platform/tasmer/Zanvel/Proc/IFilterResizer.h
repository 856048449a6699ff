#pragma once

#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/SettingsResizer.h"

namespace Zanvel {
namespace Proc {

// A video stream that scales the frames of its source as its resize settings say. Until it has
// settings, frames pass unchanged.
class IFilterResizer : public IStreamVideo
{
public:
    // Copies `settings`; settings that SettingsResizer::Check() finds fault with throw
    // FilterException.
    virtual void SetSettings(SettingsResizer const& settings) = 0;
};

} // namespace Proc
} // namespace Zanvel
