/*
 * Keeps plain pointers by id without owning the objects; adding a known id replaces its pointer,
 * and forgetting an unknown one does nothing.
 */
#include "serialize/Resolver.h"

namespace Serialize {

void Resolver::add(ObjectId id, ISerializable const* object)
{
    m_objects[id] = object;
}

ISerializable const* Resolver::find(ObjectId id) const
{
    auto const found = m_objects.find(id);
    return found == m_objects.end() ? nullptr : found->second;
}

void Resolver::forget(ObjectId id)
{
    m_objects.erase(id);
}

} // namespace Serialize
