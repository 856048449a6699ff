/*
 * Defines the FilmStrip record and sets the ids and tag of new objects.
 */
#include "Effect/FilmStrip.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(FilmStrip, "Effect::FilmStrip")

FilmStrip::FilmStrip()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_filmStrip";
}

} // namespace Effect
