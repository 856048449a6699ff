#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Multiplies every sample of an audio stream by a factor (1 keeps the level, 0 silences, 2.5
// makes it two and a half times as loud). Integer samples saturate at the limits of their
// type; floating-point samples are not clipped. The factor must not be negative.
class SettingsFilterAudioVolume : public Settings
{
public:
    static inline std::string const CLASS_ID = "FilterAudioVolume";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetVolume(double factor) { volume_ = factor; }
    double GetVolume() const { return volume_; }

private:
    double volume_ = 1.0;
};

} // namespace Proc
} // namespace Zanvel
