#include "Progress/Object.h"

namespace Progress {

namespace {

char const* const archiveName = "Progress::Object";

} // namespace

std::string Object::GetNameInArchive() const
{
    return archiveName;
}

void Object::Serialize(Serialize::ISerializer& serializer) const
{
    Serialize::writeBody(serializer, *this, archiveName);
}

void Object::Deserialize(Serialize::IDeserializer& deserializer)
{
    Serialize::readBody(deserializer, *this, archiveName);
}

void Object::Logging(Serialize::ILogger& logger) const
{
    Serialize::logBody(logger, *this, archiveName);
}

} // namespace Progress
