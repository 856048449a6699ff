/*
 * Stamps each new posterize record with its kind's ids and tag.
 */
#include "Effect/Posterize.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Posterize, "Effect::Posterize")

Posterize::Posterize()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_posterize";
}

} // namespace Effect
