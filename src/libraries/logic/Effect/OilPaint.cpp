/*
 * Stamps each new oil paint record with its kind's ids and tag.
 */
#include "Effect/OilPaint.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(OilPaint, "Effect::OilPaint")

OilPaint::OilPaint()
{
    // Set in the body because these fields belong to Object, whose own initialisers leave both ids
    // at 0.
    id = ID;
    uniqueId = GROUP;
    tag = "effect_oil_paint";
}

} // namespace Effect
