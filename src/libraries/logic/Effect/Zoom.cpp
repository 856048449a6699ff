/*
 * Stamps each new zoom record with its kind's ids and tag.
 */
#include "Effect/Zoom.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Zoom, "Effect::Zoom")

Zoom::Zoom()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_zoom";
}

} // namespace Effect
