/*
 * Defines the ColorMixBurn record and sets the ids and tag of new objects.
 */
#include "Effect/ColorMixBurn.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(ColorMixBurn, "Effect::ColorMixBurn")

ColorMixBurn::ColorMixBurn()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_colorMixBurn";
}

} // namespace Effect
