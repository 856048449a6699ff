/*
 * Defines the ManualEnhance record; its id (23) and uniqueId (32770) differ.
 */
#include "Effect/ManualEnhance.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(ManualEnhance, "Effect::ManualEnhance")

ManualEnhance::ManualEnhance()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_manual_enhance";
}

} // namespace Effect
