#pragma once

#include "Zanvel/Proc/Settings.h"

#include <cstdint>

namespace Zanvel {
namespace Proc {

// Old-film artefacts: shake and dark corners on or off, and the levels of grain, scratches and
// roller track (the engine holds them to 0 .. 100).
class SettingsEffectRetroArtefacts : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectRetroArtefacts";

    std::string const& GetClassId() const override { return CLASS_ID; }

    bool shake = false;
    bool vignetting = false;
    std::uint32_t grain = 0;
    std::uint32_t scratches = 0;
    std::uint32_t rollerTrack = 0;
};

} // namespace Proc
} // namespace Zanvel
