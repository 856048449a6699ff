/*
 * Ties ChromaKey to its record name and fills in its kind ids and tag.
 */
#include "Effect/ChromaKey.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(ChromaKey, "Effect::ChromaKey")

ChromaKey::ChromaKey()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_chroma_key";
}

} // namespace Effect
