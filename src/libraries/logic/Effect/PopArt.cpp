/*
 * Stamps each new pop-art record with its kind's ids and tag.
 */
#include "Effect/PopArt.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(PopArt, "Effect::PopArt")

PopArt::PopArt()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_pop_art";
}

} // namespace Effect
