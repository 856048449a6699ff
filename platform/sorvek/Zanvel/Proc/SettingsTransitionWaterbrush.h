#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// A wet brush paints the incoming picture over the outgoing one along a slanted line.
class SettingsTransitionWaterbrush : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionWaterbrush";

    enum Type
    {
        SMOOTH = 0,
        ROUGH = 1,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetType(Type value) { type_ = value; }
    Type GetType() const { return type_; }

    void SetAngle(int value) { angle_ = value; }
    int GetAngle() const { return angle_; }

    void SetSize(unsigned value) { size_ = value; }
    unsigned GetSize() const { return size_; }

    void SetRough(unsigned value) { rough_ = value; }
    unsigned GetRough() const { return rough_; }

private:
    Type type_ = SMOOTH;
    int angle_ = 45;
    unsigned size_ = 45;
    unsigned rough_ = 0;
};

} // namespace Proc
} // namespace Zanvel
