/*
 * Gives a new noise effect its ids and tag, overwriting inherited defaults.
 */
#include "Effect/AddNoize.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(AddNoize, "Effect::AddNoize")

AddNoize::AddNoize()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_add_noize";
}

} // namespace Effect
