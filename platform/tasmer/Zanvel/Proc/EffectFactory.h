#pragma once

#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Proc {

// Makes the resizer, the colour-space converter and the frame uploader and downloader. Every
// engine name gives the same CPU effects.
class EffectFactory : public RefCounted<IEffectFactory>
{
public:
    boost::intrusive_ptr<IEffect> CreateEffect(std::string const& classId, std::string const& implName) override;
};

} // namespace Proc
} // namespace Zanvel
