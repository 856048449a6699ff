#pragma once

#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// Smooth waves swell over the picture while it turns into the incoming one.
class SettingsTransitionRippleSmooth : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionRippleSmooth";

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetFreq(int value) { freq_ = value; }
    int GetFreq() const { return freq_; }

    void SetAmpl(int value) { ampl_ = value; }
    int GetAmpl() const { return ampl_; }

private:
    int freq_ = 30;
    int ampl_ = 60;
};

} // namespace Proc
} // namespace Zanvel
