/*
 * Stamps each new stripes record with its kind's ids and tag.
 */
#include "Effect/Stripes.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Stripes, "Effect::Stripes")

Stripes::Stripes()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_stripes";
}

} // namespace Effect
