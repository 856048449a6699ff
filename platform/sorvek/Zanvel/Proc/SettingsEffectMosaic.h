#pragma once

#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// Cells of one colour: type 0 the cell's average, 1 interpolated between cell centres; cells
// across and down.
class SettingsEffectMosaic : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectMosaic";

    std::string const& GetClassId() const override { return CLASS_ID; }

    int type = 0;
    int amountHor = 10;
    int amountVer = 10;
};

} // namespace Proc
} // namespace Zanvel
