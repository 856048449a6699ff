#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The incoming picture shows through the outgoing one in proportion to the progress.
class SettingsTransitionCrossfade : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionCrossfade";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
