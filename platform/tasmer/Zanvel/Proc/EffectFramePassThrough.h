#pragma once

#include "Zanvel/Proc/EffectBase.h"
#include "Zanvel/Proc/IEffect.h"

#include <string>

namespace Zanvel {
namespace Proc {

// The frame uploader and downloader. They move frames between main and graphics memory for
// graphics engines; every engine here works on frames in main memory, so frames pass as
// they are. Settings are optional.
class EffectFramePassThrough : public EffectBase<IEffect>
{
public:
    // `classId` is the settings class the effect stands for.
    explicit EffectFramePassThrough(std::string classId);

    void SetSettings(Settings const& settings) override;
    void Apply(boost::intrusive_ptr<IDataVideo>& frame) override;

private:
    std::string classId_;
};

} // namespace Proc
} // namespace Zanvel
