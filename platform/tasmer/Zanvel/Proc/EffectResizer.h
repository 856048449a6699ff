#pragma once

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/IResize.h"
#include "Zanvel/RefCountImpl.h"

#include <optional>

namespace Zanvel {
namespace Proc {

// Scales frames as SettingsResizer describes, in their own pixel format.
class EffectResizer : public RefCounted<IResize>
{
public:
    void SetSettings(Settings const& settings) override;
    void Apply(boost::intrusive_ptr<IDataVideo>& frame) override;

private:
    // The pad colour over the whole of `target`, from a picture kept for the last output.
    void paintBackground(DataVideoFF& target);

    std::optional<SettingsResizer> settings_;
    int scaleFlags_ = 0;
    FrameScaler scaler_;
    FrameScaler backgroundScaler_;
    boost::intrusive_ptr<DataVideoFF> background_;
};

} // namespace Proc
} // namespace Zanvel
