/*
 * Converts lengths, sizes and rectangles between item units and view pixels. viewOf finds the
 * view, and its transform is read at each call, so a result holds only until the next zoom or
 * scroll. Sizes use plain scale factors where itemScale allows it, and otherwise map a rectangle
 * through the full matrix.
 */
#include "Timeline/TimelineItemGeometry.h"

#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineScene.h"

#include <QGraphicsItem>
#include <QPainter>

#include <cmath>

namespace {

// The scale from item units to view pixels, when the item and the view only move and scale (as
// every timeline item does): sizes then need no matrices. False otherwise.
bool itemScale(QGraphicsItem const* item, QTransform const& view, qreal& x, qreal& y)
{
    if (view.type() > QTransform::TxScale || item->sceneTransform().type() > QTransform::TxTranslate)
        return false;
    x = std::abs(view.m11());
    y = std::abs(view.m22());
    return x != 0 && y != 0;
}

} // namespace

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
    TimelineGraphicsView const* const view = viewOf(item);
    // Only the scale counts for a width, so the scroll offset is left out: at m11 = 0.02 a
    // duration of 5000 gives 100 pixels.
    if (view && view->transform().type() <= QTransform::TxScale)
        return std::abs(duration * view->transform().m11());
    return viewTransform(item).mapRect(QRectF(0, 0, duration, 1)).width();
}

QSizeF toItem(QGraphicsItem const* item, QSizeF const& size)
{
    TimelineGraphicsView const* const view = viewOf(item);
    qreal x = 1;
    qreal y = 1;
    if (view && itemScale(item, view->transform(), x, y))
        return QSizeF(std::abs(size.width()) / x, std::abs(size.height()) / y);
    // A zero scale also lands here; inverted() then gives the identity, so the size comes back
    // unconverted.
    return deviceTransform(item).inverted().mapRect(QRectF(QPointF(), size)).size();
}

QSizeF toPixels(QGraphicsItem const* item, QSizeF const& itemSize)
{
    TimelineGraphicsView const* const view = viewOf(item);
    qreal x = 1;
    qreal y = 1;
    if (view && itemScale(item, view->transform(), x, y))
        return QSizeF(std::abs(itemSize.width()) * x, std::abs(itemSize.height()) * y);
    return deviceTransform(item).mapRect(QRectF(QPointF(), itemSize)).size();
}

QRectF pixelRect(QGraphicsItem const* item, QRectF const& itemRect)
{
    return viewTransform(item).mapRect(itemRect);
}

void paintInPixels(QPainter* painter, QGraphicsItem const* item)
{
    // The inverse applies before the painter's item transform, so the scroll cancels out: with
    // scale 0.02, scroll -5 and an item at 1000, pixelRect puts item x 0 at -5 and the painter
    // adds 20, giving 15 on screen.
    painter->setTransform(viewTransform(item).inverted(), true);
}

} // namespace TimelineItemGeometry
