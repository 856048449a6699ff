#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Plays a stream faster or slower: a factor above 1 plays faster, below 1 slower, and the
// stream lasts its source's duration divided by the factor. Video is retimed (every frame
// stays, shown for a shorter or longer time); audio changes its tempo and keeps its pitch and
// sample rate. The factor must be positive.
class SettingsFilterSpeedUp : public Settings
{
public:
    static inline std::string const CLASS_ID = "FilterSpeedUp";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetSpeedUp(double factor) { speedUp_ = factor; }
    double GetSpeedUp() const { return speedUp_; }

private:
    double speedUp_ = 1.0;
};

} // namespace Proc
} // namespace Zanvel
