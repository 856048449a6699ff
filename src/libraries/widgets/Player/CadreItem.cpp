#include "Player/CadreItem.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

CadreItem::CadreItem(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setFlag(QGraphicsItem::ItemIsFocusable, true);
    setFlag(QGraphicsItem::ItemIsMovable, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
}

CadreItem::~CadreItem() = default;

QRectF CadreItem::boundingRect() const
{
    return rect;
}

void CadreItem::setRect(QRectF const& shape)
{
    prepareGeometryChange();
    rect = QRectF(QPointF(0, 0), shape.size());
}

// A resize scales the item and keeps its rectangle, so sceneBoundingRect() is the resized frame.
// A flat rectangle has nothing to scale: it takes the size itself. A flat size would make the
// transform singular and is not taken.
void CadreItem::setSize(QSizeF const& size)
{
    if (!(size.width() > 0 && size.height() > 0))
        return;
    if (rect.width() <= 0 || rect.height() <= 0)
    {
        prepareGeometryChange();
        rect.setSize(size);
        return;
    }
    QTransform const scale = QTransform::fromScale(size.width() / rect.width(), size.height() / rect.height());
    setTransform(transform() * scale, false);
}

void CadreItem::setHighlight(bool value)
{
    highlight = value;
    update();
}

void CadreItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    if (stylingObject == nullptr)
        return;
    painter->save();
    QPen const decorator =
        stylingObject->property(highlight ? "decoratorSelectedPen" : "decoratorPen").value<QPen>();
    QPen const stroke = stylingObject->property(highlight ? "strokeSelectedPen" : "strokePen").value<QPen>();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(stroke);
    painter->drawRect(boundingRect());
    painter->setPen(decorator);
    painter->drawRect(boundingRect());
    painter->restore();
}
