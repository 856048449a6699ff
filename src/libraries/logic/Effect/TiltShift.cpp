/*
 * Stamps each new tilt-shift record with its kind's ids and tag.
 */
#include "Effect/TiltShift.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(TiltShift, "Effect::TiltShift")

TiltShift::TiltShift()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_tilt_shift";
}

} // namespace Effect
