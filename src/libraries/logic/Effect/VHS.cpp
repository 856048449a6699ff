/*
 * Stamps each new video tape record with its kind's ids and tag.
 */
#include "Effect/VHS.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(VHS, "Effect::VHS")

VHS::VHS()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_vhs";
}

} // namespace Effect
