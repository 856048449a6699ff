#pragma once

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/EffectBase.h"
#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/IEffect.h"
#include "Zanvel/Proc/SettingsColorspaceConverter.h"

#include <optional>

namespace Zanvel {
namespace Proc {

// Converts frames into one of the pixel formats that SettingsColorspaceConverter allows. A
// frame with transparency goes to the first allowed format with alpha, if there is one;
// otherwise it is laid over the pad colour.
class EffectColorspaceConverter : public EffectBase<IEffect>
{
public:
    void SetSettings(Settings const& settings) override;
    void Apply(boost::intrusive_ptr<IDataVideo>& frame) override;
    void ReleaseInternalData() override;

private:
    PixFmt targetFor(DataVideoFF const& frame) const;
    // `source` made opaque over the pad colour, as RGBA.
    boost::intrusive_ptr<DataVideoFF> overPadColor(AVFrame const& source);

    std::optional<SettingsColorspaceConverter> settings_;
    FrameScaler scaler_;
    FrameScaler alphaScaler_;
};

} // namespace Proc
} // namespace Zanvel
