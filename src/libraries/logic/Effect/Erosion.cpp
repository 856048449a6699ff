/*
 * Sets the kind ids and tag of Erosion and defines its record.
 */
#include "Effect/Erosion.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Erosion, "Effect::Erosion")

Erosion::Erosion()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_errosion";
}

} // namespace Effect
