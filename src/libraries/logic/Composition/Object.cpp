/*
 * Exchanges two compositions member by member: the sets trade their contents without copying
 * elements, and the main pointers follow, so each main record stays with the sets that came with
 * it.
 */
#include "Composition/Object.h"

#include "Media/Audio.h"
#include "Media/Video.h"

#include <utility>

namespace Composition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Composition::Object")

void swap(Object& first, Object& second)
{
    first.markers.swap(second.markers);
    first.ranges.swap(second.ranges);
    first.videos.swap(second.videos);
    first.audios.swap(second.audios);
    std::swap(first.marker, second.marker);
    std::swap(first.range, second.range);
    std::swap(first.video, second.video);
    std::swap(first.audio, second.audio);
}

} // namespace Composition
