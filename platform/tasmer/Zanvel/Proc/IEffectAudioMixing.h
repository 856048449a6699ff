#pragma once

#include "Zanvel/Proc/IEffectAudio.h"

#include <vector>

namespace Zanvel {
namespace Proc {

// The sound of one piece of an audio smart map over one block: interleaved samples as values
// from -1 to 1, and where the piece starts on the map.
struct AudioLayer
{
    std::vector<double> const* samples = nullptr;
    long long start = 0;
};

// Where one block of an audio smart map lies and what it holds.
struct AudioBlockInfo
{
    long long time = 0; // of its first sample, microseconds on the map
    int frames = 0;     // samples per channel
    int channels = 0;
    int sampleRate = 0;
};

// An audio effect that makes one sound of the pieces of a smart map that cover a time (a
// mixer, a crossfade). Applied to a single stream it has one piece only, which it leaves
// unchanged.
class IEffectAudioMixing : public IEffectAudio
{
public:
    // Fills `output` with block.frames x block.channels samples made of `layers` (at least one, in
    // the order the pieces start, each as long as the output) for a map on which the effect is placed
    // from `windowStart` to `windowEnd`. Values outside -1 .. 1 are clipped by the map.
    virtual void Mix(std::vector<AudioLayer> const& layers, AudioBlockInfo const& block, long long windowStart,
                     long long windowEnd, std::vector<double>& output) = 0;
};

} // namespace Proc
} // namespace Zanvel
