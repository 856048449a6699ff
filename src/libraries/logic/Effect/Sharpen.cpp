/*
 * Stamps each new sharpen record with its kind's ids and tag.
 */
#include "Effect/Sharpen.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Sharpen, "Effect::Sharpen")

Sharpen::Sharpen()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_sharpen";
}

} // namespace Effect
