#pragma once

#include "Zanvel/Proc/EffectBase.h"
#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/IEffect.h"
#include "Zanvel/Proc/PictureEffects.h"

#include <memory>

namespace Zanvel {
namespace Proc {

// A picture effect: frames within its interval are brought to BGRA and drawn anew by the
// kind's renderer; frames outside pass unchanged, unless the kind changes what the frames are
// (their size), which it then does everywhere.
class EffectPicture : public EffectBase<IEffect>
{
public:
    explicit EffectPicture(PictureEffectKind const& kind);

    void SetSettings(Settings const& settings) override;
    void SetTimeInterval(long long start, long long end, ProgressFunction const& progress) override;
    void Apply(boost::intrusive_ptr<IDataVideo>& frame) override;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> DescribeOutput(
        boost::intrusive_ptr<Conf::IFormatCodecVideo const> const& input) const override;
    void ReleaseInternalData() override;

private:
    PictureEffectKind const& kind_;
    // Owned by the thread that reads the effect's stream; made by SetSettings before the effect
    // is placed.
    std::unique_ptr<PictureRenderer> renderer_;
    FrameScaler scaler_;
    long long start_ = 0;
};

} // namespace Proc
} // namespace Zanvel
