/*
 * Sets the kind ids and tag of Mask and defines its record.
 */
#include "Effect/Mask.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Mask, "Effect::Mask")

Mask::Mask()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_mask";
}

} // namespace Effect
