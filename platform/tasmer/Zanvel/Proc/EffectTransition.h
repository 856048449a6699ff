#pragma once

#include "Zanvel/Proc/IEffectVideoMixing.h"
#include "Zanvel/Proc/MixingEffectBase.h"
#include "Zanvel/Proc/TransitionKernels.h"

namespace Zanvel {
namespace Proc {

// A new frame between the outgoing and the incoming BGRA frames of one size, drawn by the
// renderer at the progress.
boost::intrusive_ptr<IDataVideo> MixTransitionFrames(TransitionRenderer& renderer, IDataVideo const& from,
                                                     IDataVideo const& to, double progress);

// The two-input effect of every transition kind: of the pieces that cover a time it takes the
// one that started first (outgoing) and the one that started last (incoming), as the
// cross-dissolve does, and draws the kind's kernel between them at the progress of the time.
template <class SettingsClass>
class EffectTransition : public MixingEffectBase<IEffectVideoMixing, SettingsClass>
{
public:
    explicit EffectTransition(TransitionKernel const& kernel) : m_renderer(kernel) {}

    void SetSettings(Settings const& settings) override
    {
        MixingEffectBase<IEffectVideoMixing, SettingsClass>::SetSettings(settings);
        m_renderer.setSettings(static_cast<SettingsTransition const&>(settings));
    }

    void Apply(boost::intrusive_ptr<IDataVideo>&) override {}

    boost::intrusive_ptr<IDataVideo> Mix(std::vector<VideoLayer> const& layers, long long time, long long windowStart,
                                         long long windowEnd) override
    {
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
        return MixTransitionFrames(m_renderer, *outgoing->frame, *incoming->frame,
                                   this->progressOver(time, windowStart, windowEnd));
    }

private:
    // Owned by the thread that reads the map the effect is placed on; its settings are set
    // before the effect is placed (the composition's rebuild holds the engine's lock).
    TransitionRenderer m_renderer;
};

} // namespace Proc
} // namespace Zanvel
