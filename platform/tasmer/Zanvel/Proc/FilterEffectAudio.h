#pragma once

#include "Zanvel/Proc/IFilterEffectAudio.h"
#include "Zanvel/Proc/StreamBase.h"

#include <vector>

namespace Zanvel {
namespace Proc {

// Runs its effects on every block of its source, in the order they were added.
class FilterEffectAudio : public FilterBase<IFilterEffectAudio, IStreamAudio>
{
public:
    // Throws FilterException for a null source.
    explicit FilterEffectAudio(boost::intrusive_ptr<IStreamAudio> source);

    void AddEffect(boost::intrusive_ptr<IEffectAudio> const& effect) override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;

    boost::intrusive_ptr<IDataAudio> Read() override;

private:
    std::vector<boost::intrusive_ptr<IEffectAudio>> effects_;
};

} // namespace Proc
} // namespace Zanvel
