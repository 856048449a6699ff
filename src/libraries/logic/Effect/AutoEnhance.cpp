/*
 * Gives a new enhancement effect its ids and tag, overwriting inherited defaults.
 */
#include "Effect/AutoEnhance.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(AutoEnhance, "Effect::AutoEnhance")

AutoEnhance::AutoEnhance()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_auto_enhance";
}

} // namespace Effect
