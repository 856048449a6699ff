/*
 * Stamps each new vertigo record with its kind's ids and tag.
 */
#include "Effect/Vertigo.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Vertigo, "Effect::Vertigo")

Vertigo::Vertigo()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_vertigo";
}

} // namespace Effect
