#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture folds together in pleats towards one side.
class SettingsTransitionOrigamiPleats : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionOrigamiPleats";

    enum Direction
    {
        LEFT = 0,
        RIGHT = 1,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetDir(Direction value) { dir_ = value; }
    Direction GetDir() const { return dir_; }

    void SetNum(unsigned value) { num_ = value; }
    unsigned GetNum() const { return num_; }

private:
    Direction dir_ = LEFT;
    unsigned num_ = 4;
};

} // namespace Proc
} // namespace Zanvel
