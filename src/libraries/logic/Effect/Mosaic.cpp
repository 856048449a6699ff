/*
 * Defines the Mosaic record and stamps new objects with their kind.
 */
#include "Effect/Mosaic.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Mosaic, "Effect::Mosaic")

Mosaic::Mosaic()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_mosaic";
}

} // namespace Effect
