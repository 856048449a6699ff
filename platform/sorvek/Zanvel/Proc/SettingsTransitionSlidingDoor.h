#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture parts in two halves that slide apart: 0 vertical, 1 horizontal.
class SettingsTransitionSlidingDoor : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionSlidingDoor";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int direction = 0;
};

} // namespace Proc
} // namespace Zanvel
