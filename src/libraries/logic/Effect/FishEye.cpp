/*
 * Defines the FishEye record and stamps new objects with their kind.
 */
#include "Effect/FishEye.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(FishEye, "Effect::FishEye")

FishEye::FishEye()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_fishEye";
}

} // namespace Effect
