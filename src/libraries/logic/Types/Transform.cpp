#include "Types/Transform.h"

namespace Types {

namespace {

char const* const archiveName = "Types::Transform";

} // namespace

Serialize::Registrator Transform::s_registrator(archiveName, new Transform::Creator);

Serialize::ISerializable* Transform::Creator::CreateObject() const
{
    return new Transform;
}

Transform Transform::fromQTransform(QTransform const& transform)
{
    Transform result;
    result.m11 = transform.m11();
    result.m12 = transform.m12();
    result.m13 = transform.m13();
    result.m21 = transform.m21();
    result.m22 = transform.m22();
    result.m23 = transform.m23();
    result.m31 = transform.m31();
    result.m32 = transform.m32();
    result.m33 = transform.m33();
    return result;
}

QTransform Transform::toQTransform() const
{
    return QTransform(m11, m12, m13, m21, m22, m23, m31, m32, m33);
}

std::string Transform::GetNameInArchive() const
{
    return archiveName;
}

void Transform::Serialize(Serialize::ISerializer& serializer) const
{
    Serialize::writeBody(serializer, *this, archiveName);
}

void Transform::Deserialize(Serialize::IDeserializer& deserializer)
{
    Serialize::readBody(deserializer, *this, archiveName);
}

void Transform::Logging(Serialize::ILogger& logger) const
{
    Serialize::logBody(logger, *this, archiveName);
}

} // namespace Types
