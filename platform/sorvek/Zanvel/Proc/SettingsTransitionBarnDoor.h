#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

    // The incoming picture opens like a barn door: 0 horizontal, 1 horizontal closing, 2 vertical closing, 3 vertical,
    // 4 corners closing, 5 corners.
    class SettingsTransitionBarnDoor : public SettingsTransition {
    public:
        static inline std::string const CLASS_ID = "TransitionBarnDoor";

        std::string const& GetClassId() const override { return CLASS_ID; }

        int direction = 0;
    };

} // namespace Proc
} // namespace Zanvel
