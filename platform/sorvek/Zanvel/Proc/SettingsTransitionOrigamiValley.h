#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture folds along its middle.
class SettingsTransitionOrigamiValley : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionOrigamiValley";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
