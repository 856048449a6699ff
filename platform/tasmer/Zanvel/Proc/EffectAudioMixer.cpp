/*
 * Sums the samples of all layers with equal weight, starting from silence.
 */
#include "Zanvel/Proc/EffectAudioMixer.h"

namespace Zanvel {
namespace Proc {

void EffectAudioMixer::Apply(boost::intrusive_ptr<IDataAudio>&)
{
}

void EffectAudioMixer::Mix(std::vector<AudioLayer> const& layers, AudioBlockInfo const& block, long long, long long,
                           std::vector<double>& output)
{
    output.assign(static_cast<std::size_t>(block.frames) * static_cast<std::size_t>(block.channels), 0.0);
    // The sum is not limited to 1: two layers at 0.8 give 1.6. Each layer must hold at least as
    // many samples as output.
    for (AudioLayer const& layer : layers) {
        for (std::size_t index = 0; index < output.size(); ++index)
            output[index] += (*layer.samples)[index];
    }
}

} // namespace Proc
} // namespace Zanvel
