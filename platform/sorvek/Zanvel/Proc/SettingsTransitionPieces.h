#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The incoming picture arrives in pieces that fall into place.
class SettingsTransitionPieces : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionPieces";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
