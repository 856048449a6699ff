/*
 * Sets the kind ids and tag of Flip and defines its record.
 */
#include "Effect/Flip.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Flip, "Effect::Flip")

Flip::Flip()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_flip";
}

} // namespace Effect
