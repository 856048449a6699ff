#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// A cross opens from the centre on the incoming picture; the second style opens it as a diagonal cross.
class SettingsTransitionCross : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionCross";

    std::string const& GetClassId() const override { return CLASS_ID; }

    bool cross2 = false;
};

} // namespace Proc
} // namespace Zanvel
