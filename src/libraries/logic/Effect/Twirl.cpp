/*
 * Stamps each new twirl record with its kind's ids and tag.
 */
#include "Effect/Twirl.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Twirl, "Effect::Twirl")

Twirl::Twirl()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_twirl";
}

} // namespace Effect
