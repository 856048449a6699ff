/*
 * Draws a pixmap at the item's origin with an outline over it. setSize() works through the item's
 * transform and leaves the pixmap and boundingRect() as they are.
 */
#include "PixmapItem.h"

#include "StylingOutline.h"

#include <QPainter>

PixmapItem::PixmapItem(QPixmap const& pixmap, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , pixmap_(pixmap)
{
    setFlags(ItemIsFocusable | ItemIsMovable | ItemIsSelectable);
}

QRectF PixmapItem::boundingRect() const
{
    if (pixmap_.isNull())
        return QRectF();
    // Bounds are in logical units: 200 pixels at ratio 2 make 100, or 101 with the outline margin.
    qreal const ratio = pixmap_.devicePixelRatio();
    int const w = qRound(pixmap_.width() / ratio);
    int const h = qRound(pixmap_.height() / ratio);
    // A selectable picture has room for half of a one-pixel outline on each side.
    if (flags() & ItemIsSelectable)
        return QRectF(-0.5, -0.5, w + 1, h + 1);
    return QRectF(0, 0, w, h);
}

void PixmapItem::setSize(QSizeF size)
{
    QRectF const b = boundingRect();
    // Empty bounds would put infinities into the transform.
    if (b.width() <= 0 || b.height() <= 0)
        return;
    setTransform(transform() * QTransform::fromScale(size.width() / b.width(), size.height() / b.height()));
}

void PixmapItem::setHighlight(bool value)
{
    highlight_ = value;
    update();
}

void PixmapItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    // The outline comes second so that the picture does not cover it.
    painter->drawPixmap(QPointF(0, 0), pixmap_);
    paintStylingOutline(painter, stylingObject_, highlight_, boundingRect());
}
