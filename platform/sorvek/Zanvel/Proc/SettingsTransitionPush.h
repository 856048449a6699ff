#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The incoming picture pushes the outgoing one out of the frame.
class SettingsTransitionPush : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionPush";

    enum Direction
    {
        LEFT = 0,
        RIGHT = 1,
        DOWN = 2,
        UP = 3,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetDir(Direction value) { dir_ = value; }
    Direction GetDir() const { return dir_; }

private:
    Direction dir_ = LEFT;
};

} // namespace Proc
} // namespace Zanvel
