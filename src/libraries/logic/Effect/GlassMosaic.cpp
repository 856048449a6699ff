/*
 * Defines the GlassMosaic record and marks new objects with their kind ids.
 */
#include "Effect/GlassMosaic.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(GlassMosaic, "Effect::GlassMosaic")

GlassMosaic::GlassMosaic()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_glass_mosaic";
}

} // namespace Effect
