/*
 * Gives new FindEdges objects their kind ids and tag and defines their record.
 */
#include "Effect/FindEdges.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(FindEdges, "Effect::FindEdges")

FindEdges::FindEdges()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_find_edges";
}

} // namespace Effect
