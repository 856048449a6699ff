/*
 * Defines Link's serialization as a creatable record named "Timeline::Link".
 */
#include "Timeline/Link.h"

#include "Timeline/Clip.h"

namespace Timeline {

SERIALIZE_DEFINE_CREATABLE_RECORD(Link, "Timeline::Link")

} // namespace Timeline
