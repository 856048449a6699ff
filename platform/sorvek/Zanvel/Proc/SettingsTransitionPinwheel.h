/*
 * Holds four signed integers for a pinwheel transition, stored and returned exactly as given, plus
 * the class ID that identifies the settings type.
 */
#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// Blades sweep around the centre and uncover the incoming picture.
class SettingsTransitionPinwheel : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionPinwheel";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetNum(int value) { num_ = value; }
    int GetNum() const { return num_; }

    void SetAmpl(int value) { ampl_ = value; }
    int GetAmpl() const { return ampl_; }

    void SetFreq(int value) { freq_ = value; }
    int GetFreq() const { return freq_; }

    void SetSmoothness(int value) { smoothness_ = value; }
    int GetSmoothness() const { return smoothness_; }

private:
    // These values apply until a setter replaces them; each field is independent, so setters can
    // be called in any order.
    int num_ = 5;
    int ampl_ = 50;
    int freq_ = 50;
    int smoothness_ = 100;
};

} // namespace Proc
} // namespace Zanvel
