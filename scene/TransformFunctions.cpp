/*
 * Pure helpers for QTransform and QImage that keep no state. The scale is measured after undoing
 * the angle that the rotation function finds.
 */
#include "TransformFunctions.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>

qreal ExtractRotation(QTransform const& t)
{
    QPointF const d = t.map(QPointF(1, 0)) - t.map(QPointF(0, 0));
    if (d.x() == 0 && d.y() == 0)
        return 0;
    return std::atan2(d.y(), d.x()) * 180 / M_PI;
}

QSizeF ExtractScale(QTransform const& t, QPointF const& origin)
{
    qreal const angle = ExtractRotation(t);
    QTransform unturned = t;
    unturned.translate(origin.x(), origin.y());
    unturned.rotate(-angle);
    unturned.translate(-origin.x(), -origin.y());
    // mapRect returns a normalized rectangle, so a mirrored axis still gives a positive size.
    QRectF const r = unturned.mapRect(QRectF(0, 0, 1, 1));
    return QSizeF(r.width(), r.height());
}

QTransform RescaleTransform(QSizeF const& from, QSizeF const& to)
{
    if (from.isEmpty() || to.isEmpty() || from == to)
        return QTransform();
    // The tighter axis decides the scale: 100x50 into 300x300 gives k = min(3, 6) = 3, dx = 0 and
    // dy = (300 - 150) / 2 = 75.
    qreal const k = std::min(to.width() / from.width(), to.height() / from.height());
    qreal const dx = (to.width() - from.width() * k) / 2;
    qreal const dy = (to.height() - from.height() * k) / 2;
    return QTransform().scale(k, k) * QTransform::fromTranslate(dx, dy);
}

void applyCommonDPI(QImage& image)
{
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
}
