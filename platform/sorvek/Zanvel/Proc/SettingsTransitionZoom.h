/*
 * Stores which way a zoom transition goes, IN until SetType() changes it, and identifies the class
 * through a static string that does not depend on the instance.
 */
#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// A crossfade while the pictures zoom.
class SettingsTransitionZoom : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionZoom";

    enum Type
    {
        IN = 0,
        OUT = 1,
        IN_OUT = 2,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetType(Type value) { type_ = value; }
    Type GetType() const { return type_; }

private:
    Type type_ = IN;
};

} // namespace Proc
} // namespace Zanvel
