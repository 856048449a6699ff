#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

    // A band winds over the picture row by row and uncovers the incoming one; the larger the thickness, the thinner the
    // band.
    class SettingsTransitionSnake : public SettingsTransition {
    public:
        static inline std::string const CLASS_ID = "TransitionSnake";

        std::string const& GetClassId() const override { return CLASS_ID; }

        void SetThickness(unsigned value) { thickness_ = value; }
        unsigned GetThickness() const { return thickness_; }

        void SetSmoothness(unsigned value) { smoothness_ = value; }
        unsigned GetSmoothness() const { return smoothness_; }

    private:
        unsigned thickness_ = 2;
        unsigned smoothness_ = 2;
    };

} // namespace Proc
} // namespace Zanvel
