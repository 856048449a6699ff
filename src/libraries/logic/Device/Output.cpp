/*
 * Defines the serialization members of both output records under their archive names.
 */
#include "Device/Output.h"

#include "Playback/Object.h"

namespace Device {

SERIALIZE_DEFINE_CREATABLE_RECORD(Output<Media::Video>, "VideoOutput")
SERIALIZE_DEFINE_CREATABLE_RECORD(Output<Media::Audio>, "AudioOutput")

} // namespace Device
