#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The framing moves from the first rectangle to the second over the clip (left, top, right,
// bottom in frame fractions).
class SettingsEffectPanAndZoom : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectPanAndZoom";

    std::string const& GetClassId() const override { return CLASS_ID; }

    double inLeft = 0.0;
    double inTop = 0.0;
    double inRight = 1.0;
    double inBottom = 1.0;
    double outLeft = 0.0;
    double outTop = 0.0;
    double outRight = 1.0;
    double outBottom = 1.0;
};

} // namespace Proc
} // namespace Zanvel
