/*
 * Stamps each new old-film record with its kind's ids and tag.
 */
#include "Effect/RetroArtefacts.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(RetroArtefacts, "Effect::RetroArtefacts")

RetroArtefacts::RetroArtefacts()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_retro_artefacts";
}

} // namespace Effect
