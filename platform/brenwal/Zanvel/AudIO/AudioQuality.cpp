/*
 * Turns a recording preset's number into its sample rate and channel count by table lookup.
 */
#include "Zanvel/AudIO/AudioQuality.h"

namespace Zanvel {
namespace AudIO {

AudioQualityFormat FormatOfQuality(int quality)
{
    // The rows stand in the order of the enum's values: 5, QUALITY_44100_STEREO, picks {44100, 2}.
    static AudioQualityFormat const formats[] = {
        {11025, 1}, {11025, 2}, {22050, 1}, {22050, 2}, {44100, 1}, {44100, 2}, {48000, 1}, {48000, 2},
    };
    if (quality < QUALITY_11025_MONO || quality > QUALITY_48000_STEREO)
        quality = QUALITY_44100_STEREO;
    return formats[quality];
}

} // namespace AudIO
} // namespace Zanvel
