#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture spins away into the distance (mode 0), or the incoming one spins in (1).
class SettingsTransitionSpin : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionSpin";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int mode = 0;
};

} // namespace Proc
} // namespace Zanvel
