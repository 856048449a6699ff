#include "serialize/Predeclare.h"

#include <utility>

namespace Serialize {

namespace {
char const* const g_archiveName = "Predeclare";
}

Registrator Predeclare::s_registrator(g_archiveName, new Predeclare::Creator);

ISerializable* Predeclare::Creator::CreateObject() const
{
    return new Predeclare;
}

Predeclare::Predeclare(std::string typeName, ObjectId oid) : typeName(std::move(typeName)), oid(oid)
{
}

std::string Predeclare::GetNameInArchive() const
{
    return g_archiveName;
}

void Predeclare::Serialize(ISerializer& serializer) const
{
    writeBody(serializer, *this, g_archiveName);
}

void Predeclare::Deserialize(IDeserializer& deserializer)
{
    readBody(deserializer, *this, g_archiveName);
}

void Predeclare::Logging(ILogger& logger) const
{
    logBody(logger, *this, g_archiveName);
}

} // namespace Serialize
