/*
 * Implements one predeclaration entry as an archive object of its own, so that the table can be
 * written, read and logged like other data. The three archive operations share the field list in
 * the header and differ only in the helper they call.
 */
#include "serialize/Predeclare.h"

#include <utility>

namespace Serialize {

namespace {
char const* const g_predeclareName = "Predeclare";
}

Registrator Predeclare::s_registrator(g_predeclareName, new Predeclare::Creator);

ISerializable* Predeclare::Creator::CreateObject() const
{
    return new Predeclare;
}

// Leaves poid and refs at their defaults; the dry run fills them in while it walks the object's
// holder and fields.
Predeclare::Predeclare(std::string typeName, ObjectId oid) : typeName(std::move(typeName)), oid(oid)
{
}

std::string Predeclare::GetNameInArchive() const
{
    return g_predeclareName;
}

void Predeclare::Serialize(ISerializer& serializer) const
{
    writeBody(serializer, *this, g_predeclareName);
}

void Predeclare::Deserialize(IDeserializer& deserializer)
{
    readBody(deserializer, *this, g_predeclareName);
}

void Predeclare::Logging(ILogger& logger) const
{
    logBody(logger, *this, g_predeclareName);
}

} // namespace Serialize
