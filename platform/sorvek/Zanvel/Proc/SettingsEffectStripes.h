#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Dark horizontal stripes: their count over the frame's height and their depth 0 .. 1.
class SettingsEffectStripes : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectStripes";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetCount(int value) { count_ = value; }
    int GetCount() const { return count_; }
    void SetDeep(double value) { deep_ = value; }
    double GetDeep() const { return deep_; }

private:
    int count_ = 32;
    double deep_ = 0.999;
};

} // namespace Proc
} // namespace Zanvel
