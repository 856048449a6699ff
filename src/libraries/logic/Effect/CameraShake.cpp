/*
 * Gives a new shake effect its ids and tag, overwriting inherited defaults.
 */
#include "Effect/CameraShake.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(CameraShake, "Effect::CameraShake")

CameraShake::CameraShake()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_camera_shake";
}

} // namespace Effect
