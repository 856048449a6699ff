/*
 * Defines the Invert record and sets its kind ids and tag.
 */
#include "Effect/Invert.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Invert, "Effect::Invert")

Invert::Invert()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_invert";
}

} // namespace Effect
