#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The pictures are two faces of a cube that turns.
class SettingsTransitionCube : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionCube";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
