/*
 * Stamps each new inset record with its kind's ids and tag, the group id being one shared with
 * SideBySide.
 */
#include "Effect/PictureInPicture.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(PictureInPicture, "Effect::PictureInPicture")

PictureInPicture::PictureInPicture()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_picture_in_picture";
}

} // namespace Effect
