#pragma once

#include "Zanvel/Proc/RelativePoint.h"
#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// A circle around `center` that closes on the incoming picture (direction 0) or opens on it (1).
class SettingsTransitionCircle : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionCircle";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int direction = 0;
    RelativePoint center = RelativePoint(RelativePoint::CENTER);
};

} // namespace Proc
} // namespace Zanvel
