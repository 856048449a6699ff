#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Frames a rectangle (left, top, right, bottom in frame fractions): mode 0 zooms into it over
// the first share of the clip and out over the last, mode 1 keeps it all the time (a crop).
class SettingsEffectZoom : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectZoom";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetInOut(double partIn, double partOut)
    {
        partIn_ = partIn;
        partOut_ = partOut;
    }
    double GetPartIn() const { return partIn_; }
    double GetPartOut() const { return partOut_; }

    double left = 0.0;
    double top = 0.0;
    double right = 1.0;
    double bottom = 1.0;
    int mode = 0;

private:
    double partIn_ = 0.0;
    double partOut_ = 0.0;
};

} // namespace Proc
} // namespace Zanvel
