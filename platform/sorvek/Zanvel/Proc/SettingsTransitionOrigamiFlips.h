#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture turns over in flaps with the incoming one on their backs.
class SettingsTransitionOrigamiFlips : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionOrigamiFlips";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetNum(unsigned value) { num_ = value; }
    unsigned GetNum() const { return num_; }

private:
    unsigned num_ = 2;
};

} // namespace Proc
} // namespace Zanvel
