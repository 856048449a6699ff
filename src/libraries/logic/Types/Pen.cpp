/*
 * Converts between QPen and the simpler stored pen.
 */
#include "Types/Pen.h"

#include <QBrush>
#include <QColor>

namespace Types {

SERIALIZE_DEFINE_CREATABLE_RECORD(Pen, "Types::Pen")

Pen Pen::fromQPen(QPen const& pen)
{
    Pen result;
    result.color = pen.color().rgba();
    result.width = pen.width();
    // Gradient and pattern brushes count as enabled too, and come back from toQPen as solid.
    result.enabled = pen.brush().style() != Qt::NoBrush;
    return result;
}

QPen Pen::toQPen() const
{
    // fromRgba keeps the alpha byte, which the QColor(QRgb) constructor would ignore.
    QBrush const brush(QColor::fromRgba(color), enabled ? Qt::SolidPattern : Qt::NoBrush);
    return QPen(brush, static_cast<qreal>(width), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace Types
