#pragma once

#include <QRectF>
#include <QSizeF>
#include <QTransform>

class QGraphicsItem;
class QPainter;
class TimelineGraphicsView;

// How the timeline's items measure in view pixels. Scene x is milliseconds, so sizes that must
// not change with the zoom (indents, icons, text, borders) are worked out in pixels of the view
// of the item's timeline scene and converted. An item outside a timeline scene, or in one without
// a view, measures one scene unit as one pixel.
namespace TimelineItemGeometry {

// The view of the item's timeline scene; null for none.
TimelineGraphicsView* viewOf(QGraphicsItem const* item);
// Scene to view pixels (the view's viewport transform).
QTransform viewTransform(QGraphicsItem const* item);
// Item to view pixels.
QTransform deviceTransform(QGraphicsItem const* item);
// The width in view pixels of a duration (scene units).
qreal pixels(QGraphicsItem const* item, qreal duration);
// A size in view pixels as item units, and back.
QSizeF toItem(QGraphicsItem const* item, QSizeF const& pixels);
QSizeF toPixels(QGraphicsItem const* item, QSizeF const& itemSize);
// An item rectangle in view pixels, as the painter of paintInPixels draws it.
QRectF pixelRect(QGraphicsItem const* item, QRectF const& itemRect);
// From here on the painter draws in view pixels relative to the item's place on screen.
void paintInPixels(QPainter* painter, QGraphicsItem const* item);

} // namespace TimelineItemGeometry
