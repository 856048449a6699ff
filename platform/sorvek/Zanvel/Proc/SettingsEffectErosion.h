#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Erodes or dilates over a radius that is a fraction of the frame's height.
class SettingsEffectErosion : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectErosion";

    std::string const& GetClassId() const override { return CLASS_ID; }

    enum Types
    {
        Erode = 0,
        Dilate = 1,
    };

    void SetParams(double radius, Types type)
    {
        radius_ = radius;
        type_ = type;
    }
    double GetRadius() const { return radius_; }
    Types GetType() const { return type_; }

private:
    double radius_ = 0.01;
    Types type_ = Erode;
};

} // namespace Proc
} // namespace Zanvel
