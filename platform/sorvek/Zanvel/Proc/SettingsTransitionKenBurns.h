#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture zooms and pans towards a point while the incoming one fades in.
class SettingsTransitionKenBurns : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionKenBurns";

    enum Direction
    {
        LEFT_UP = 0,
        UP = 1,
        RIGHT_UP = 2,
        LEFT = 3,
        CENTER = 4,
        RIGHT = 5,
        LEFT_DOWN = 6,
        DOWN = 7,
        RIGHT_DOWN = 8,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetDirection(Direction value) { direction_ = value; }
    Direction GetDirection() const { return direction_; }

    void SetFade(unsigned value) { fade_ = value; }
    unsigned GetFade() const { return fade_; }

    void SetZoom(unsigned value) { zoom_ = value; }
    unsigned GetZoom() const { return zoom_; }

private:
    Direction direction_ = CENTER;
    unsigned fade_ = 50;
    unsigned zoom_ = 20;
};

} // namespace Proc
} // namespace Zanvel
