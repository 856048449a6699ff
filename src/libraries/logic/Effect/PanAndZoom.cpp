/*
 * Stamps each new pan and zoom record with its kind's ids and tag.
 */
#include "Effect/PanAndZoom.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(PanAndZoom, "Effect::PanAndZoom")

PanAndZoom::PanAndZoom()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_panAndZoom";
}

} // namespace Effect
