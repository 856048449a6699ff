#include "Types/Pen.h"

#include <QBrush>
#include <QColor>

namespace Types {

namespace {

char const* const archiveName = "Types::Pen";

} // namespace

Serialize::Registrator Pen::s_registrator(archiveName, new Pen::Creator);

Serialize::ISerializable* Pen::Creator::CreateObject() const
{
    return new Pen;
}

Pen Pen::fromQPen(QPen const& pen)
{
    Pen result;
    result.color = pen.color().rgba();
    result.width = pen.width();
    result.enabled = pen.brush().style() != Qt::NoBrush;
    return result;
}

QPen Pen::toQPen() const
{
    QBrush const brush(QColor::fromRgba(color), enabled ? Qt::SolidPattern : Qt::NoBrush);
    return QPen(brush, static_cast<qreal>(width), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

std::string Pen::GetNameInArchive() const
{
    return archiveName;
}

void Pen::Serialize(Serialize::ISerializer& serializer) const
{
    Serialize::writeBody(serializer, *this, archiveName);
}

void Pen::Deserialize(Serialize::IDeserializer& deserializer)
{
    Serialize::readBody(deserializer, *this, archiveName);
}

void Pen::Logging(Serialize::ILogger& logger) const
{
    Serialize::logBody(logger, *this, archiveName);
}

} // namespace Types
