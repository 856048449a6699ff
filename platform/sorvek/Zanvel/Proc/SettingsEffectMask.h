#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Censors a rectangle: matte (0) or blur (1), square (0) or round (1), inverted or not, with
// or without a border; the border's width and the mask's opacity; the colours are RGBA floats.
class SettingsEffectMask : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectMask";

    std::string const& GetClassId() const override { return CLASS_ID; }

    SettingsEffectMask() = default;

    void SetBackGColor(float red, float green, float blue, float alpha)
    {
        backGColor_[0] = red;
        backGColor_[1] = green;
        backGColor_[2] = blue;
        backGColor_[3] = alpha;
    }
    void SetFrameColor(float red, float green, float blue, float alpha)
    {
        frameColor_[0] = red;
        frameColor_[1] = green;
        frameColor_[2] = blue;
        frameColor_[3] = alpha;
    }
    float const* GetBackGColor() const { return backGColor_; }
    float const* GetFrameColor() const { return frameColor_; }

    int maskType = 1;
    int frameType = 0;
    int invertType = 0;
    int borderType = 1;
    double left = 0.25;
    double top = 0.25;
    double right = 0.75;
    double bottom = 0.75;
    double width = 0.8;
    double opacity = 0.9;

private:
    float backGColor_[4] = {0.0F, 0.0F, 0.0F, 1.0F};
    float frameColor_[4] = {1.0F, 1.0F, 1.0F, 1.0F};
};

} // namespace Proc
} // namespace Zanvel
