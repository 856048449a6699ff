/*
 * Defines the serialization record of the audio format under its archive name.
 */
#include "Media/Audio.h"

namespace Media {

SERIALIZE_DEFINE_CREATABLE_RECORD(Audio, "Audio")

} // namespace Media
