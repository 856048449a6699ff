/*
 * Carries the side of a twist transition and an identifier returned by reference to one static
 * string shared by the instances.
 */
#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture twists away towards a side.
class SettingsTransitionTwist : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionTwist";

    // The numbering differs from SettingsTransitionSmear: 3 is LEFT_UP here and RIGHT there, so
    // raw numbers do not carry over.
    enum Type
    {
        DOWN = 0,
        LEFT = 1,
        LEFT_DOWN = 2,
        LEFT_UP = 3,
        RIGHT = 4,
        RIGHT_DOWN = 5,
        RIGHT_UP = 6,
        UP = 7,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetType(Type value) { type_ = value; }
    Type GetType() const { return type_; }

private:
    Type type_ = DOWN;
};

} // namespace Proc
} // namespace Zanvel
