#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Draws the edges: one of two detectors, the blend with the picture and the sensitivity.
class SettingsEffectFindEdges : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectFindEdges";

    std::string const& GetClassId() const override { return CLASS_ID; }

    enum Type
    {
        Sobel = 0,
        Laplace = 1,
    };

    void SetParams(Type type, double blend, double sensibility)
    {
        type_ = type;
        blend_ = blend;
        sensibility_ = sensibility;
    }
    Type GetType() const { return type_; }
    double GetBlend() const { return blend_; }
    double GetSensibility() const { return sensibility_; }

private:
    Type type_ = Sobel;
    double blend_ = 1.0;
    double sensibility_ = 1.0;
};

} // namespace Proc
} // namespace Zanvel
