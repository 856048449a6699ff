/*
 * Sets the kind ids and tag of ColorMixDistinguish and defines its record by name.
 */
#include "Effect/ColorMixDistinguish.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(ColorMixDistinguish, "Effect::ColorMixDistinguish")

ColorMixDistinguish::ColorMixDistinguish()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_colorMixDistinguish";
}

} // namespace Effect
