#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The picture turns coarse, changes and sharpens again: type 0 in squares, 1 in rows of bars.
class SettingsTransitionPixels : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionPixels";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int type = 0;
};

} // namespace Proc
} // namespace Zanvel
