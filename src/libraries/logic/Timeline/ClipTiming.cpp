/*
 * Defines the serialization record of ClipTiming under the name "Timeline::ClipTiming".
 */
#include "Timeline/ClipTiming.h"

namespace Timeline {

SERIALIZE_DEFINE_CREATABLE_RECORD(ClipTiming, "Timeline::ClipTiming")

} // namespace Timeline
