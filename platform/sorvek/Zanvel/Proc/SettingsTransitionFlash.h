#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The picture flashes white and comes back as the incoming one.
class SettingsTransitionFlash : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionFlash";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
