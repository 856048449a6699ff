#include "Types/Rect.h"

#include <algorithm>
#include <cmath>

namespace Types {

namespace {

char const* const archiveName = "Types::Rect";

bool edgesEqual(double x, double y)
{
    double const nearZero = 1e-12;
    double const absX = std::fabs(x);
    double const absY = std::fabs(y);
    if (absX <= nearZero && absY <= nearZero)
        return true;
    return std::fabs(x - y) * 1e12 <= std::min(absX, absY);
}

} // namespace

Serialize::Registrator Rect::s_registrator(archiveName, new Rect::Creator);

Serialize::ISerializable* Rect::Creator::CreateObject() const
{
    return new Rect;
}

Rect::Rect(double left, double top, double right, double bottom)
    : left(left)
    , top(top)
    , right(right)
    , bottom(bottom)
{
}

std::string Rect::GetNameInArchive() const
{
    return archiveName;
}

void Rect::Serialize(Serialize::ISerializer& serializer) const
{
    Serialize::writeBody(serializer, *this, archiveName);
}

void Rect::Deserialize(Serialize::IDeserializer& deserializer)
{
    Serialize::readBody(deserializer, *this, archiveName);
}

void Rect::Logging(Serialize::ILogger& logger) const
{
    Serialize::logBody(logger, *this, archiveName);
}

bool operator==(Rect const& a, Rect const& b)
{
    if (&a == &b)
        return true;
    return edgesEqual(a.left, b.left) && edgesEqual(a.top, b.top) && edgesEqual(a.right, b.right)
        && edgesEqual(a.bottom, b.bottom);
}

} // namespace Types
