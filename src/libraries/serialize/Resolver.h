#pragma once

#include "serialize/ObjectId.h"

#include <map>

namespace Serialize {

class ISerializable;

// The objects known to a writer or reader, by id.
class Resolver
{
public:
    void add(ObjectId id, ISerializable const* object);
    // The object known under the id, or null.
    ISerializable const* find(ObjectId id) const;
    void forget(ObjectId id);

private:
    std::map<ObjectId, ISerializable const*> m_objects;
};

} // namespace Serialize
