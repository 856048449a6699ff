/*
 * Stamps new ColorMixField objects with their kind values and defines their record.
 */
#include "Effect/ColorMixField.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(ColorMixField, "Effect::ColorMixField")

ColorMixField::ColorMixField()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_colorMixField";
}

} // namespace Effect
