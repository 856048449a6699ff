#include "Zanvel/Proc/EffectCrossDissolve.h"

#include "Zanvel/Proc/BgraFrames.h"

namespace Zanvel {
namespace Proc {

void EffectCrossDissolve::Apply(boost::intrusive_ptr<IDataVideo>&)
{
}

boost::intrusive_ptr<IDataVideo> EffectCrossDissolve::Mix(std::vector<VideoLayer> const& layers, long long time,
                                                          long long windowStart, long long windowEnd)
{
    // Of pieces that start together, the lower one counts as outgoing and the upper one as
    // incoming.
    VideoLayer const* outgoing = &layers.front();
    VideoLayer const* incoming = &layers.front();
    for (VideoLayer const& layer : layers) {
        if (layer.start < outgoing->start)
            outgoing = &layer;
        if (layer.start >= incoming->start)
            incoming = &layer;
    }
    if (outgoing == incoming)
        return outgoing->frame;
    return BgraFrames::Dissolve(*outgoing->frame, *incoming->frame, progressOver(time, windowStart, windowEnd), frames_);
}

} // namespace Proc
} // namespace Zanvel
