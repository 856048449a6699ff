#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The incoming picture grows out of the centre, or the outgoing one shrinks into it.
class SettingsTransitionScale : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionScale";

    enum Type
    {
        IN = 0,
        OUT = 1,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetType(Type value) { type_ = value; }
    Type GetType() const { return type_; }

private:
    Type type_ = IN;
};

} // namespace Proc
} // namespace Zanvel
