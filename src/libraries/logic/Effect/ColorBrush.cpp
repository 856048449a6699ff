/*
 * Gives new ColorBrush objects their kind ids and tag, and defines their record.
 */
#include "Effect/ColorBrush.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(ColorBrush, "Effect::ColorBrush")

ColorBrush::ColorBrush()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_colorBrush";
}

} // namespace Effect
