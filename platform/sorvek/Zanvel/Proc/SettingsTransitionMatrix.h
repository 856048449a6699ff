#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The incoming picture appears block by block on a grid of the block count across.
class SettingsTransitionMatrix : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionMatrix";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetBlockCount(unsigned value) { blockCount_ = value; }
    unsigned GetBlockCount() const { return blockCount_; }

    void SetSmoothness(unsigned value) { smoothness_ = value; }
    unsigned GetSmoothness() const { return smoothness_; }

private:
    unsigned blockCount_ = 8;
    unsigned smoothness_ = 0;
};

} // namespace Proc
} // namespace Zanvel
