#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// A hand sweeps around the centre and uncovers the incoming picture: 0 clockwise, 1 counterclockwise.
class SettingsTransitionRadial : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionRadial";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int direction = 0;
};

} // namespace Proc
} // namespace Zanvel
