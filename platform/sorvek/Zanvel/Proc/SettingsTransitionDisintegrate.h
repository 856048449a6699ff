#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture falls apart in grains of the given size.
class SettingsTransitionDisintegrate : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionDisintegrate";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetNum(unsigned value) { num_ = value; }
    unsigned GetNum() const { return num_; }

private:
    unsigned num_ = 2;
};

} // namespace Proc
} // namespace Zanvel
