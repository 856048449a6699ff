/*
 * Gives a new blur effect its ids and tag, overwriting inherited defaults.
 */
#include "Effect/Blur.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Blur, "Effect::Blur")

Blur::Blur()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_blur";
}

} // namespace Effect
