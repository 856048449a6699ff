#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// A Gaussian blur whose deviation is `scale` times the frame's height; the engine holds it to
// 0 .. 0.1.
class SettingsEffectBlurGaussian : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectBlurGaussian";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetScale(double value) { scale_ = value; }
    double GetScale() const { return scale_; }

private:
    double scale_ = 0.02;
};

} // namespace Proc
} // namespace Zanvel
