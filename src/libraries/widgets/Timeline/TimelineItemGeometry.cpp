#include "Timeline/TimelineItemGeometry.h"

#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineScene.h"

#include <QGraphicsItem>
#include <QPainter>

namespace TimelineItemGeometry {

TimelineGraphicsView* viewOf(QGraphicsItem const* item)
{
    auto* const scene = item ? qobject_cast<TimelineScene*>(item->scene()) : nullptr;
    return scene ? scene->timelineView() : nullptr;
}

QTransform viewTransform(QGraphicsItem const* item)
{
    TimelineGraphicsView const* const view = viewOf(item);
    return view ? view->viewportTransform() : QTransform();
}

QTransform deviceTransform(QGraphicsItem const* item)
{
    return item->deviceTransform(viewTransform(item));
}

qreal pixels(QGraphicsItem const* item, qreal duration)
{
    return viewTransform(item).mapRect(QRectF(0, 0, duration, 1)).width();
}

QSizeF toItem(QGraphicsItem const* item, QSizeF const& size)
{
    return deviceTransform(item).inverted().mapRect(QRectF(QPointF(), size)).size();
}

QSizeF toPixels(QGraphicsItem const* item, QSizeF const& itemSize)
{
    return deviceTransform(item).mapRect(QRectF(QPointF(), itemSize)).size();
}

QRectF pixelRect(QGraphicsItem const* item, QRectF const& itemRect)
{
    return viewTransform(item).mapRect(itemRect);
}

void paintInPixels(QPainter* painter, QGraphicsItem const* item)
{
    painter->setTransform(viewTransform(item).inverted(), true);
}

} // namespace TimelineItemGeometry
