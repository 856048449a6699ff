/*
 * Stamps each new half-frame record with its kind's ids and tag, the group id being one shared
 * with PictureInPicture.
 */
#include "Effect/SideBySide.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(SideBySide, "Effect::SideBySide")

SideBySide::SideBySide()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_side_by_side";
}

} // namespace Effect
