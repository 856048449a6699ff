#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// A crossfade through a blurred picture: 0 blur in, 1 blur out, 2 both.
class SettingsTransitionBlur : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionBlur";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int type = 0;
};

} // namespace Proc
} // namespace Zanvel
