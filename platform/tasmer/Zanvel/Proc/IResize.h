#pragma once

#include "Zanvel/Proc/IEffect.h"
#include "Zanvel/Proc/SettingsResizer.h"

namespace Zanvel {
namespace Proc {

// The resizer effect, configured by SettingsResizer.
class IResize : public IEffect
{
public:
    static inline std::string const& CLASS_ID = SettingsResizer::CLASS_ID;
};

} // namespace Proc
} // namespace Zanvel
