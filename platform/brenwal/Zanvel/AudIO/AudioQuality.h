#pragma once

namespace Zanvel {
namespace AudIO {

// The recording presets, 16-bit samples each.
enum AudioQuality : int
{
    QUALITY_11025_MONO = 0,
    QUALITY_11025_STEREO = 1,
    QUALITY_22050_MONO = 2,
    QUALITY_22050_STEREO = 3,
    QUALITY_44100_MONO = 4,
    QUALITY_44100_STEREO = 5,
    QUALITY_48000_MONO = 6,
    QUALITY_48000_STEREO = 7,
};

struct AudioQualityFormat
{
    int sampleRate;
    int channels;
};

// The rate and channel count of a preset; a value outside the presets gives those of
// QUALITY_44100_STEREO.
AudioQualityFormat FormatOfQuality(int quality);

} // namespace AudIO
} // namespace Zanvel
