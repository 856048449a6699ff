/*
 * Mixes the layers of a block frame by frame, weighting the first and the last by how far each
 * frame's time has come through the window.
 */
#include "Zanvel/Proc/EffectAudioCrossfade.h"

#include <vector>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace Zanvel {
namespace Proc {

// Leaves a lone block as it is; the fade happens in Mix, which sees the layers together.
void EffectAudioCrossfade::Apply(boost::intrusive_ptr<IDataAudio>&)
{
}

void EffectAudioCrossfade::Mix(std::vector<AudioLayer> const& layers, AudioBlockInfo const& block,
                               long long windowStart, long long windowEnd, std::vector<double>& output)
{
    std::size_t const channels = static_cast<std::size_t>(block.channels);
    output.assign(static_cast<std::size_t>(block.frames) * channels, 0.0);
    // Layers come in the order the pieces start: the first fades out, the last fades in.
    std::size_t const last = layers.size() - 1;
    for (int frame = 0; frame < block.frames; ++frame) {
        long long const time = block.time + av_rescale(frame, 1000000, block.sampleRate);
        double const progress = progressOver(time, windowStart, windowEnd);
        for (std::size_t layer = 0; layer < layers.size(); ++layer) {
            double gain = 1.0;
            // With one layer, first and last are the same and the gain stays 1. With three layers
            // at progress 0.25 the gains are 0.75, 1 and 0.25.
            if (layer == 0 && last > 0)
                gain = 1.0 - progress;
            else if (layer == last && last > 0)
                gain = progress;
            std::vector<double> const& samples = *layers[layer].samples;
            for (std::size_t channel = 0; channel < channels; ++channel) {
                // Samples are interleaved: frame 2, channel 1 of stereo is index 5.
                std::size_t const index = static_cast<std::size_t>(frame) * channels + channel;
                output[index] += samples[index] * gain;
            }
        }
    }
}

} // namespace Proc
} // namespace Zanvel
