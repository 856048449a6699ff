#include "Connection/RawObject.h"

#include "serialize/FieldOperations.h"

namespace Connection {

namespace {

char const* const archiveName = "Connection";

} // namespace

Serialize::Registrator RawObject::s_registrator(archiveName, new RawObject::Creator());

Serialize::ISerializable* RawObject::Creator::CreateObject() const
{
    return new RawObject();
}

std::string RawObject::GetNameInArchive() const
{
    return archiveName;
}

void RawObject::Serialize(Serialize::ISerializer& serializer) const
{
    Serialize::writeBody(serializer, *this, archiveName);
}

void RawObject::Deserialize(Serialize::IDeserializer& deserializer)
{
    Serialize::readBody(deserializer, *this, archiveName);
}

void RawObject::Logging(Serialize::ILogger& logger) const
{
    Serialize::logBody(logger, *this, archiveName);
}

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
