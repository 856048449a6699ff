/*
 * Defines the Crop record and sets its kind ids and tag.
 */
#include "Effect/Crop.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Crop, "Effect::Crop")

Crop::Crop()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_crop";
}

} // namespace Effect
