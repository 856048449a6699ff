/*
 * Defines the Diffuse record and gives new objects their kind values.
 */
#include "Effect/Diffuse.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Diffuse, "Effect::Diffuse")

Diffuse::Diffuse()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_diffuse";
}

} // namespace Effect
