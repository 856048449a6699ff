#include "serialize/Predeclarator.h"

#include <algorithm>

namespace Serialize {

namespace {
char const* const g_archiveName = "Predeclarator";
}

Registrator Predeclarator::s_registrator(g_archiveName, new Predeclarator::Creator);

ISerializable* Predeclarator::Creator::CreateObject() const
{
    return new Predeclarator;
}

std::string Predeclarator::GetNameInArchive() const
{
    return g_archiveName;
}

void Predeclarator::Serialize(ISerializer& serializer) const
{
    writeBody(serializer, *this, g_archiveName);
}

void Predeclarator::Deserialize(IDeserializer& deserializer)
{
    readBody(deserializer, *this, g_archiveName);
}

void Predeclarator::Logging(ILogger& logger) const
{
    logBody(logger, *this, g_archiveName);
}

Predeclare* Predeclarator::find(ObjectId oid)
{
    auto const found = std::find_if(predeclarations.begin(), predeclarations.end(),
                                    [oid](Predeclare const& entry) { return entry.oid == oid; });
    return found == predeclarations.end() ? nullptr : &*found;
}

Predeclare const* Predeclarator::find(ObjectId oid) const
{
    return const_cast<Predeclarator*>(this)->find(oid);
}

} // namespace Serialize
