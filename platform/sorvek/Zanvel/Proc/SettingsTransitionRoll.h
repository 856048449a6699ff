#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture rolls up towards a side, or the incoming one unrolls from it.
class SettingsTransitionRoll : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionRoll";

    enum Direction
    {
        LEFT = 0,
        RIGHT = 1,
        UP = 2,
        DOWN = 3,
    };

    enum Type
    {
        ROLL = 0,
        UNROLL = 1,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetDir(Direction value) { dir_ = value; }
    Direction GetDir() const { return dir_; }

    void SetType(Type value) { type_ = value; }
    Type GetType() const { return type_; }

    void SetSize(unsigned value) { size_ = value; }
    unsigned GetSize() const { return size_; }

private:
    Direction dir_ = LEFT;
    Type type_ = ROLL;
    unsigned size_ = 10;
};

} // namespace Proc
} // namespace Zanvel
