/*
 * Defines the ColorMixExchange record and marks new objects with their kind ids.
 */
#include "Effect/ColorMixExchange.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(ColorMixExchange, "Effect::ColorMixExchange")

ColorMixExchange::ColorMixExchange()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_colorMixExchange";
}

} // namespace Effect
