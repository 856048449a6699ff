/*
 * Edits the link table through map operations that accept unknown keys: indexing lists a source
 * that was missing, while erasing one that is not there changes nothing.
 */
#include "Connection/RawObject.h"

namespace Connection {

SERIALIZE_DEFINE_CREATABLE_RECORD(RawObject, "Connection")

void RawObject::addSource(void const* source)
{
    src2tgt[source];
}

void RawObject::addConnection(void const* source, void const* target)
{
    src2tgt[source].insert(target);
}

void RawObject::removeConnection(void const* source, void const* target)
{
    src2tgt[source].erase(target);
}

void RawObject::removeConnections(void const* source)
{
    src2tgt[source].clear();
}

void RawObject::removeSource(void const* source)
{
    src2tgt.erase(source);
}

} // namespace Connection
