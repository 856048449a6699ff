#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

    // The incoming picture slides in over the outgoing one: 0 right, 1 left, 2 up, 3 down, 4 right and down, 5 left and
    // down, 6 right and up, 7 left and up.
    class SettingsTransitionSlide : public SettingsTransition {
    public:
        static inline std::string const CLASS_ID = "TransitionSlide";

        std::string const& GetClassId() const override { return CLASS_ID; }

        int direction = 0;
    };

} // namespace Proc
} // namespace Zanvel
