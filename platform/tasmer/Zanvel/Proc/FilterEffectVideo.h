#pragma once

#include "Zanvel/Proc/IFilterEffectVideo.h"
#include "Zanvel/Proc/StreamBase.h"

#include <vector>

namespace Zanvel {
namespace Proc {

// Runs its effects on every frame of its source, in the order they were added; before the
// first frame, each effect may read the whole source ahead (IEffect::Prepare).
class FilterEffectVideo : public FilterBase<IFilterEffectVideo, IStreamVideo>
{
public:
    // Throws FilterException for a null source.
    explicit FilterEffectVideo(boost::intrusive_ptr<IStreamVideo> source);

    void AddEffect(boost::intrusive_ptr<IEffect> const& effect) override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    // The effects give back what they keep between frames, then the source its data.
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataVideo> Read() override;
    // The source's description as the effects change it, asked anew each time, since effects
    // may get their settings after they were added.
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override;

private:
    std::vector<boost::intrusive_ptr<IEffect>> effects_;
    // Owned by the reading thread: whether the effects have seen the stream before its first frame.
    bool prepared_ = false;
};

} // namespace Proc
} // namespace Zanvel
