#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

    // An edge crosses the picture and uncovers the incoming one: 0 up, 1 down, 2 left, 3 right, 4 left and up, 5 left
    // and down, 6 right and up, 7 right and down, 8 corner right, 9 corner left; the edge is soft over the smooth width
    // (per mille of the picture's size, 0 hard).
    class SettingsTransitionWipe : public SettingsTransition {
    public:
        static inline std::string const CLASS_ID = "TransitionWipe";

        std::string const& GetClassId() const override { return CLASS_ID; }

        void SetSmoothWidth(int value) { smoothWidth_ = value; }
        int GetSmoothWidth() const { return smoothWidth_; }

        int direction = 3;

    private:
        int smoothWidth_ = 0;
    };

} // namespace Proc
} // namespace Zanvel
