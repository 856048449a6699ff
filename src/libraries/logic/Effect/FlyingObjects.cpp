/*
 * Defines the FlyingObjects record and sets its kind values; the preset keeps its default.
 */
#include "Effect/FlyingObjects.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(FlyingObjects, "Effect::FlyingObjects")

FlyingObjects::FlyingObjects()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_flying_objects";
}

} // namespace Effect
