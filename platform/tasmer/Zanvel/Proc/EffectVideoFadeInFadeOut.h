#pragma once

#include "Zanvel/Proc/EffectBase.h"
#include "Zanvel/Proc/FramePool.h"
#include "Zanvel/Proc/IEffect.h"

namespace Zanvel {
namespace Proc {

// Fades frames towards black by the progress at their start time: 1 leaves the picture as it
// is, 0 makes it black, values between mix the two. Colour channels, luma and chroma move
// towards their black values (luma 16 in limited range, chroma the middle); alpha stays.
// Frames outside the time interval, and frames at progress 1, pass unchanged. Formats of
// one-byte samples are faded in one pass that looks each byte up in a table of faded values;
// the faded frames take memory that earlier faded frames have let go.
class EffectVideoFadeInFadeOut : public EffectBase<IEffect>
{
public:
    // Takes SettingsEffectVideoFadeInFadeOut only; the effect needs none.
    void SetSettings(Settings const& settings) override;
    // Throws FilterException for a frame of a palette, bitstream, float or hardware format.
    void Apply(boost::intrusive_ptr<IDataVideo>& frame) override;
    void ReleaseInternalData() override;

private:
    boost::intrusive_ptr<DataVideoFF> faded(DataVideoFF const& frame, double progress);

    FramePool frames_;
};

} // namespace Proc
} // namespace Zanvel
