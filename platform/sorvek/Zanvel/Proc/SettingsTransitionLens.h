#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// A lens runs over the picture and leaves the incoming one behind it.
class SettingsTransitionLens : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionLens";

    enum Type
    {
        RIGHT_DOWN = 0,
        RIGHT_UP = 1,
        FROM_CENTER = 2,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetType(Type value) { type_ = value; }
    Type GetType() const { return type_; }

private:
    Type type_ = RIGHT_DOWN;
};

} // namespace Proc
} // namespace Zanvel
