#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

    // The incoming picture is laid piece by piece like a puzzle: mode 0 from the left, 1 from the right, 2 from the
    // middle, 3 in a circle.
    class SettingsTransitionPuzzle : public SettingsTransition {
    public:
        static inline std::string const CLASS_ID = "TransitionPuzzle";

        std::string const& GetClassId() const override { return CLASS_ID; }

        int mode = 0;
    };

} // namespace Proc
} // namespace Zanvel
