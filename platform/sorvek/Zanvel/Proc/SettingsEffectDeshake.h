#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Steadies a shaky video with vid.stab's two passes: vidstabdetect measures the camera's motion
// over the whole clip, vidstabtransform smooths that path and moves each frame onto it, zoomed
// just enough that no border shows.
//
// `searchRange` sets vidstabtransform's `maxshift`: the most pixels a frame is moved (held to
// -1 .. 500; -1 is no limit). `exhaustiveSearch` sets vidstabdetect's `accuracy`: true measures
// with every field (ACCURACY_EXHAUSTIVE), false with the fewest (as many as SHAKINESS). The
// other options are fixed: detection `shakiness` SHAKINESS, transform `smoothing` SMOOTHING
// (frames on each side of the low pass), `optzoom` 1 (the least static zoom that hides the
// borders), `crop` keep, `interpol` bilinear.
class SettingsEffectDeshake : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectDeshake";
    static int constexpr SHAKINESS = 5;
    static int constexpr ACCURACY_EXHAUSTIVE = 15;
    static int constexpr SMOOTHING = 15;

    std::string const& GetClassId() const override { return CLASS_ID; }

    int searchRange = 128;
    bool exhaustiveSearch = true;
};

} // namespace Proc
} // namespace Zanvel
