/*
 * Stamps each new colour scheme record with its kind's ids and tag.
 */
#include "Effect/RetroColors.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(RetroColors, "Effect::RetroColors")

RetroColors::RetroColors()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effet_retro_colors";
}

} // namespace Effect
