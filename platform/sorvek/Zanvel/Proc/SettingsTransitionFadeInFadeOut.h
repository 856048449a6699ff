#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture fades to black and the incoming one fades in from black.
class SettingsTransitionFadeInFadeOut : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionFadeInFadeOut";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
