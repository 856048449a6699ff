/*
 * Defines the Cutaway record; here id (14) and uniqueId (32769) differ.
 */
#include "Effect/Cutaway.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Cutaway, "Effect::Cutaway")

Cutaway::Cutaway()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effet_cutaway";
}

} // namespace Effect
