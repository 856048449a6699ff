/*
 * Defines the Mirror record and gives new objects their kind values.
 */
#include "Effect/Mirror.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Mirror, "Effect::Mirror")

Mirror::Mirror()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_mirror";
}

} // namespace Effect
