#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The incoming picture appears through slats that open downwards.
class SettingsTransitionBlinds : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionBlinds";

    enum Type
    {
        DOWN = 0,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetType(Type value) { type_ = value; }
    Type GetType() const { return type_; }

private:
    Type type_ = DOWN;
};

} // namespace Proc
} // namespace Zanvel
