#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// The outgoing picture turns like a page from one of its corners.
class SettingsTransitionPageturn : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionPageturn";

    enum Direction
    {
        LEFT_UP = 0,
        RIGHT_UP = 1,
        LEFT_DOWN = 2,
        RIGHT_DOWN = 3,
    };

    enum Type
    {
        CURL = 0,
        FLAT = 1,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetDir(Direction value) { dir_ = value; }
    Direction GetDir() const { return dir_; }

    void SetType(Type value) { type_ = value; }
    Type GetType() const { return type_; }

private:
    Direction dir_ = LEFT_UP;
    Type type_ = CURL;
};

} // namespace Proc
} // namespace Zanvel
