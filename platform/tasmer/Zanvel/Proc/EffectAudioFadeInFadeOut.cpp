/*
 * Works out a gain for every sample from the effect's interval and progress function, and replaces
 * the block by an amplified one only when some gain is below 1.
 */
#include "Zanvel/Proc/EffectAudioFadeInFadeOut.h"

#include "Zanvel/Proc/AudioGain.h"
#include "Zanvel/Proc/SettingsEffectAudioFadeInFadeOut.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace Zanvel {
namespace Proc {

void EffectAudioFadeInFadeOut::SetSettings(Settings const& settings)
{
    if (settings.GetClassId() != SettingsEffectAudioFadeInFadeOut::CLASS_ID)
        ZANVEL_THROW(FilterException, "The audio fade cannot take settings of " + settings.GetClassId());
}

void EffectAudioFadeInFadeOut::Apply(boost::intrusive_ptr<IDataAudio>& block)
{
    int const rate = block->GetSampleInfo().sampleRate;
    int const count = block->GetSampleCount();
    if (rate <= 0 || count <= 0)
        return;
    std::vector<double> gains(static_cast<std::size_t>(count));
    for (int sample = 0; sample < count; ++sample) {
        // At 48000 Hz, sample 24000 lies 500000 microseconds after the block's start.
        long long const time = block->GetTime() + av_rescale(sample, 1000000, rate);
        gains[static_cast<std::size_t>(sample)] = actsAt(time) ? progressAt(time) : 1.0;
    }
    // progressAt never exceeds 1, so here every gain is exactly 1 and the caller keeps its own
    // block.
    if (std::all_of(gains.begin(), gains.end(), [](double gain) { return gain >= 1.0; }))
        return;
    block = AmplifiedBlock(*block, [&gains](int sample) { return gains[static_cast<std::size_t>(sample)]; });
}

} // namespace Proc
} // namespace Zanvel
