/*
 * Stamps each new opacity record with its kind's ids and tag.
 */
#include "Effect/Opacity.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Opacity, "Effect::Opacity")

Opacity::Opacity()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_opacity";
}

} // namespace Effect
