#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture breaks into pieces that fly away; the larger the number, the smaller the pieces.
class SettingsTransitionShatter : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionShatter";

    enum Direction
    {
        FROM_CENTER = 0,
        UP = 1,
        DOWN = 2,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetDir(Direction value) { dir_ = value; }
    Direction GetDir() const { return dir_; }

    void SetNum(unsigned value) { num_ = value; }
    unsigned GetNum() const { return num_; }

private:
    Direction dir_ = FROM_CENTER;
    unsigned num_ = 4;
};

} // namespace Proc
} // namespace Zanvel
