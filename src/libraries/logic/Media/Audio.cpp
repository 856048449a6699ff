#include "Media/Audio.h"

namespace Media {

namespace {

char const* const archiveName = "Audio";

} // namespace

Serialize::Registrator Audio::s_registrator(archiveName, new Audio::Creator);

Serialize::ISerializable* Audio::Creator::CreateObject() const
{
    return new Audio;
}

std::string Audio::GetNameInArchive() const
{
    return archiveName;
}

void Audio::Serialize(Serialize::ISerializer& serializer) const
{
    Serialize::writeBody(serializer, *this, archiveName);
}

void Audio::Deserialize(Serialize::IDeserializer& deserializer)
{
    Serialize::readBody(deserializer, *this, archiveName);
}

void Audio::Logging(Serialize::ILogger& logger) const
{
    Serialize::logBody(logger, *this, archiveName);
}

} // namespace Media
