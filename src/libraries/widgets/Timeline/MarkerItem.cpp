#include "Timeline/MarkerItem.h"

#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"

#include <QPainter>

#include <cmath>

TimelineScene::MarkerItem::MarkerItem() = default;

void TimelineScene::MarkerItem::setTime(long long milliseconds)
{
    shownTime = milliseconds;
    fitToView();
}

// The bar is a pixel wide around its place, so in the middle of a pixel it covers that pixel
// alone, as it would at any place within the pixel.
void TimelineScene::MarkerItem::fitToView()
{
    qreal const pixel = TimelineItemGeometry::toItem(this, QSizeF(1, 1)).width();
    qreal const place = (std::floor(static_cast<qreal>(shownTime) / pixel) + 0.5) * pixel;
    if (place != x())
        setX(place);
}

void TimelineScene::MarkerItem::setHeight(double value)
{
    if (std::abs(value - height) < 0.5)
        return;
    prepareGeometryChange();
    height = value;
}

QRectF TimelineScene::MarkerItem::boundingRect() const
{
    qreal const pixel = TimelineItemGeometry::toItem(this, QSizeF(1, 1)).width();
    return QRectF(-pixel / 2, 0, pixel, height);
}

QPainterPath TimelineScene::MarkerItem::shape() const
{
    return QPainterPath();
}

void TimelineScene::MarkerItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    if (TimelineStyle const* const style = TimelineItemGeometry::viewOf(this))
        painter->fillRect(boundingRect(), style->markerBackgroundColor());
}
