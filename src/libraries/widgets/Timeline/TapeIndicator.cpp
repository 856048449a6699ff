#include "Timeline/TapeIndicator.h"

#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"

#include <QPainter>

TimelineScene::TapeIndicator::TapeIndicator(QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
    setZValue(-10);
}

void TimelineScene::TapeIndicator::setLine(QPointF const& start, QPointF const& end)
{
    prepareGeometryChange();
    from = start;
    to = end;
}

QRectF TimelineScene::TapeIndicator::boundingRect() const
{
    return QRectF(from.x(), from.y(), to.x() - from.x(), to.y() + 2 - from.y());
}

void TimelineScene::TapeIndicator::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    TimelineStyle const* const style = TimelineItemGeometry::viewOf(this);
    if (!style)
        return;
    QPen pen(style->hDelimiterBorderColor(), 1);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->drawLine(from, to);
    pen.setColor(style->hDelimiterColor());
    painter->setPen(pen);
    painter->drawLine(from + QPointF(0, 1), to + QPointF(0, 1));
}
