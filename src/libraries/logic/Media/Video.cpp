#include "Media/Video.h"

namespace Media {

namespace {

char const* const archiveName = "Video";

} // namespace

Serialize::Registrator Video::s_registrator(archiveName, new Video::Creator);

Serialize::ISerializable* Video::Creator::CreateObject() const
{
    return new Video;
}

std::string Video::GetNameInArchive() const
{
    return archiveName;
}

void Video::Serialize(Serialize::ISerializer& serializer) const
{
    Serialize::writeBody(serializer, *this, archiveName);
}

void Video::Deserialize(Serialize::IDeserializer& deserializer)
{
    Serialize::readBody(deserializer, *this, archiveName);
}

void Video::Logging(Serialize::ILogger& logger) const
{
    Serialize::logBody(logger, *this, archiveName);
}

} // namespace Media
