/*
 * Defines the playback record's creatable serialization support under the name "Playback".
 */
#include "Playback/Object.h"

#include "Composition/Marker.h"
#include "Media/Audio.h"
#include "Media/Video.h"

namespace Playback {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Playback")

} // namespace Playback
