/*
 * Strokes one rectangle twice, without filling it, and leaves the painter's state as it was.
 */
#include "StylingOutline.h"

#include <QObject>
#include <QPainter>
#include <QPen>
#include <QVariant>

void paintStylingOutline(QPainter* painter, QObject const* stylingObject, bool highlighted, QRectF const& rect)
{
    if (!stylingObject)
        return;
    // The order matters: the second pen covers the middle of the first, so a wider first one shows
    // as a rim.
    char const* const penNames[] = {
        highlighted ? "strokeSelectedPen" : "strokePen",
        highlighted ? "decoratorSelectedPen" : "decoratorPen",
    };
    painter->save();
    painter->setBrush(Qt::NoBrush);
    for (char const* name : penNames) {
        painter->setPen(stylingObject->property(name).value<QPen>());
        painter->drawRect(rect);
    }
    painter->restore();
}
