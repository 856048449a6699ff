#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The plain cross-dissolve: the later piece shows through the earlier one in proportion to
// the progress. It has no parameters.
class SettingsTransitionCrossDissolve : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionCrossDissolve";

    std::string const& GetClassId() const override { return CLASS_ID; }
};

} // namespace Proc
} // namespace Zanvel
