/*
 * Holds the settings of a smear transition: one direction behind plain accessors, and the
 * identifier that GetClassId() returns.
 */
#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture smears away in one direction.
class SettingsTransitionSmear : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionSmear";

    // The numbers follow no geometric order and are not bit flags: LEFT_DOWN is 2 and LEFT_UP is
    // 4.
    enum Direction
    {
        DOWN = 0,
        LEFT = 1,
        LEFT_DOWN = 2,
        RIGHT = 3,
        LEFT_UP = 4,
        UP = 5,
        RIGHT_DOWN = 6,
        RIGHT_UP = 7,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetDirection(Direction value) { direction_ = value; }
    Direction GetDirection() const { return direction_; }

private:
    // Starts as LEFT (1), not as the enumerator with value 0.
    Direction direction_ = LEFT;
};

} // namespace Proc
} // namespace Zanvel
