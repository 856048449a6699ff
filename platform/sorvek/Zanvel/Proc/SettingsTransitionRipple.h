/*
 * Holds the wave parameters, origin and mode of a ripple transition; it computes nothing itself,
 * and each setter changes one field without touching the others.
 */
#pragma once

#include "Zanvel/Proc/RelativePoint.h"
#include "Zanvel/Proc/SettingsTransition.h"

namespace Zanvel {
namespace Proc {

// Waves run from a point over the picture while it turns into the incoming one.
class SettingsTransitionRipple : public SettingsTransition
{
public:
    static inline std::string const CLASS_ID = "TransitionRipple";

    enum Modes
    {
        RIPPLE = 0,
        WARP = 1,
    };

    std::string const& GetClassId() const override { return CLASS_ID; }

    void SetAmplitude(unsigned value) { amplitude_ = value; }
    unsigned GetAmplitude() const { return amplitude_; }

    // This is a plain number, separate from the Modes enum, which is set through SetMode.
    void SetAmpMode(unsigned value) { ampMode_ = value; }
    unsigned GetAmpMode() const { return ampMode_; }

    void SetPeriod(unsigned value) { period_ = value; }
    unsigned GetPeriod() const { return period_; }

    void SetWaveCount(unsigned value) { waveCount_ = value; }
    unsigned GetWaveCount() const { return waveCount_; }

    // The origin is a RelativePoint::Centers value, not a whole RelativePoint, so it is chosen
    // from that type's named positions.
    void SetPoint(RelativePoint::Centers value) { point_ = value; }
    RelativePoint::Centers GetPoint() const { return point_; }

    void SetMode(Modes value) { mode_ = value; }
    Modes GetMode() const { return mode_; }

private:
    // A newly created object describes a RIPPLE from the centre with these numbers until setters
    // change them.
    unsigned amplitude_ = 32;
    unsigned ampMode_ = 64;
    unsigned period_ = 16;
    unsigned waveCount_ = 2;
    RelativePoint::Centers point_ = RelativePoint::CENTER;
    Modes mode_ = RIPPLE;
};

} // namespace Proc
} // namespace Zanvel
