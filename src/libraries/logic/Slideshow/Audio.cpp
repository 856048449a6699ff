/*
 * Registers the track record for serialization and limits its play range to the source length.
 */
#include "Slideshow/Audio.h"

#include "Media/File.h"

#include <algorithm>

namespace Slideshow {

SERIALIZE_DEFINE_CREATABLE_RECORD(Audio, "Slideshow::Audio")

void Audio::clampPositions()
{
    startPosition = std::max(0LL, std::min(startPosition, sourceDuration));
    // Measured against the start just clamped, so a reversed range becomes empty.
    endPosition = std::max(startPosition, std::min(endPosition, sourceDuration));
}

} // namespace Slideshow
