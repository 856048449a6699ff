#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// The clip on a part of an otherwise transparent frame: the source rectangle of its picture
// lands on the target rectangle, both x1, y1, x2, y2 in fractions of the frame.
class SettingsEffectSubFrame : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectSubFrame";

    std::string const& GetClassId() const override { return CLASS_ID; }

    double sourceX1 = 0.0;
    double sourceY1 = 0.0;
    double sourceX2 = 1.0;
    double sourceY2 = 1.0;
    double targetX1 = 0.0;
    double targetY1 = 0.0;
    double targetX2 = 1.0;
    double targetY2 = 1.0;
};

} // namespace Proc
} // namespace Zanvel
