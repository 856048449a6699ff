#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// Tiles of the incoming picture turn up at random.
class SettingsTransitionMosaic : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionMosaic";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
