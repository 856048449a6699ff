/*
 * Defines the record of beats and their spacing under the name "BeatDetection::Object".
 */
#include "BeatDetection/Object.h"

namespace BeatDetection {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "BeatDetection::Object")

} // namespace BeatDetection
