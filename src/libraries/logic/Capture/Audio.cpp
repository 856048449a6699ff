/*
 * Defines the voice-over record under the name "Capture::Audio".
 */
#include "Capture/Audio.h"

namespace Capture {

SERIALIZE_DEFINE_CREATABLE_RECORD(Audio, "Capture::Audio")

} // namespace Capture
