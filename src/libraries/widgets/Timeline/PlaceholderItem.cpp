/*
 * Draws a dashed, unfilled outline of a rectangle fixed at construction, taking the border colour
 * from the view's style on each paint.
 */
#include "Timeline/PlaceholderItem.h"

#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"

#include <QPainter>

TimelineScene::PlaceholderItem::PlaceholderItem(QRectF const& area, QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , rect(area)
{
}

QRectF TimelineScene::PlaceholderItem::boundingRect() const
{
    return rect;
}

void TimelineScene::PlaceholderItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    TimelineStyle const* const style = TimelineItemGeometry::viewOf(this);
    // An item with no view has no style and paints nothing.
    if (!style)
        return;
    // Restored below, so the pixel set-up, pen and brush end with this item.
    painter->save();
    TimelineItemGeometry::paintInPixels(painter, this);
    painter->setPen(QPen(style->placeholderBorderColor(), 2.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(TimelineItemGeometry::pixelRect(this, rect));
    painter->restore();
}
