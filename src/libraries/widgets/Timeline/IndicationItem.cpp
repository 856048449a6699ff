/*
 * Draws a picture at its pixel size, cropped on the right in paint; boundingRect keeps the full
 * picture size whatever maxWidth is.
 */
#include "Timeline/IndicationItem.h"

#include <QPainter>

#include <algorithm>

TimelineScene::ClipItem::IndicationItem::IndicationItem(QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
    setFlag(ItemIgnoresTransformations);
}

void TimelineScene::ClipItem::IndicationItem::setPixmap(QPixmap const& picture)
{
    prepareGeometryChange();
    pixmap = picture;
}

QRectF TimelineScene::ClipItem::IndicationItem::boundingRect() const
{
    return QRectF(pixmap.rect());
}

void TimelineScene::ClipItem::IndicationItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    // A limit of 10 on a 16 pixel picture draws its left 10 pixels; zero or less draws nothing.
    int const width = std::min(maxWidth, pixmap.width());
    if (width > 0)
        painter->drawPixmap(QPointF(), pixmap, QRectF(0, 0, width, pixmap.height()));
}
