#pragma once

#include "serialize/BaseCreator.h"
#include "serialize/ObjectFactory.h"
#include "serialize/ObjectId.h"
#include "serialize/Registrator.h"

#include <string>

namespace Serialize {

class ISerializer;
class IDeserializer;
class ILogger;

// Base of every archived record: an identity, an archive name and the three entry points
// through which one field list writes, reads and logs the record (see FieldOperations.h).
class ISerializable
{
public:
    // The object id member: every construction, copies included, draws a fresh id and
    // assignment leaves it alone, so records keep their identity while values are swapped.
    class MemoryObjectId
    {
    public:
        MemoryObjectId() : m_id(GetNextId()) {}
        MemoryObjectId(MemoryObjectId const&) : m_id(GetNextId()) {}
        MemoryObjectId& operator=(MemoryObjectId const&) { return *this; }

        ObjectId const& id() const { return m_id; }

        // The next id of the process-wide counter; the first is 1. Safe on any thread.
        static ObjectId GetNextId();

    private:
        ObjectId m_id;
    };

    // Archives the part of an object that belongs to its base class Base (FieldOperations.h).
    template <class Base>
    class BaseSerializer;

    virtual ~ISerializable() = default;

    virtual std::string GetNameInArchive() const = 0;
    virtual void Serialize(ISerializer& serializer) const = 0;
    virtual void Deserialize(IDeserializer& deserializer) = 0;
    virtual void Logging(ILogger& logger) const = 0;

    ObjectId const& GetObjectId() const { return m_oid.id(); }

private:
    MemoryObjectId m_oid;
};

} // namespace Serialize
