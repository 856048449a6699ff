/*
 * Draws a horizontal delimiter as two filled strips cut to the exposed area, and a line of any
 * other slope as two cosmetic strokes. The end points given to setLine feed both the bounding
 * rectangle and the painting; the colours are fetched from the view at each paint.
 */
#include "Timeline/TapeIndicator.h"

#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

// The lines run the whole length of the timeline, thousands of screens long; only the part
// that is shown is drawn.
TimelineScene::TapeIndicator::TapeIndicator(QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
    // Without this flag Qt reports the whole bounding rectangle as exposed, and paint would fill
    // the full length.
    setFlag(ItemUsesExtendedStyleOption);
    setZValue(-10);
}

void TimelineScene::TapeIndicator::setLine(QPointF const& start, QPointF const& end)
{
    // Has to precede the new end points, since the scene still indexes the item by its old
    // rectangle.
    prepareGeometryChange();
    from = start;
    to = end;
}

QRectF TimelineScene::TapeIndicator::boundingRect() const
{
    // The extra 2 makes room for both strips: a line at y 10 fills 10 to 12.
    return QRectF(from.x(), from.y(), to.x() - from.x(), to.y() + 2 - from.y());
}

void TimelineScene::TapeIndicator::paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget*)
{
    TimelineStyle const* const style = TimelineItemGeometry::viewOf(this);
    if (!style)
        return;
    QPointF start = from;
    QPointF end = to;
    if (from.y() == to.y() && option)
    {
        start.setX(std::max(std::min(from.x(), to.x()), option->exposedRect.left()));
        end.setX(std::min(std::max(from.x(), to.x()), option->exposedRect.right()));
        if (start.x() > end.x())
            return;
    }
    if (from.y() == to.y())
    {
        // A pixel high strip fills faster than a line is stroked.
        painter->fillRect(QRectF(start.x(), start.y(), end.x() - start.x(), 1), style->hDelimiterBorderColor());
        painter->fillRect(QRectF(start.x(), start.y() + 1, end.x() - start.x(), 1), style->hDelimiterColor());
        return;
    }
    QPen pen(style->hDelimiterBorderColor(), 1);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->drawLine(start, end);
    pen.setColor(style->hDelimiterColor());
    painter->setPen(pen);
    painter->drawLine(start + QPointF(0, 1), end + QPointF(0, 1));
}
