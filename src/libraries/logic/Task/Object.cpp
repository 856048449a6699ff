#include "Task/Object.h"

namespace Task {

namespace {

char const* const archiveName = "Task";

} // namespace

Serialize::Registrator Object::s_registrator(archiveName, new Object::Creator);

Object::Base::~Base() = default;

void Object::Executor::execute()
{
}

void Object::Executor::execute(Reporter*)
{
    execute();
}

Serialize::ISerializable* Object::Creator::CreateObject() const
{
    return new Object;
}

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

} // namespace Task
