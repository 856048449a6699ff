/*
 * Draws a handle's rectangle twice with two pens that are read by property name from a styling
 * object, so a repaint picks up changed pens without any link between the handle and that object.
 */
#include "ResizeHandleItem.h"

#include <QObject>
#include <QPainter>
#include <QVariant>

ResizeHandleItem::ResizeHandleItem(QRectF const& rect, QGraphicsItem* parent)
    : QGraphicsRectItem(rect, parent)
{
}

void ResizeHandleItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    painter->save();
    painter->setPen(innerPen_);
    painter->drawRect(boundingRect());
    painter->setPen(pen_);
    painter->drawRect(boundingRect());
    painter->restore();
}

void installStylingPens(QGraphicsItem* handle, QObject const* stylingObject, bool highlighted)
{
    // A null handle or one of another class fails the cast and keeps its own look.
    auto* const item = dynamic_cast<ResizeHandleItem*>(handle);
    if (!item || !stylingObject)
        return;
    item->installPen(stylingObject->property(highlighted ? "decoratorSelectedPen" : "decoratorPen").value<QPen>());
    item->installInnerPen(stylingObject->property(highlighted ? "strokeSelectedPen" : "strokePen").value<QPen>());
}
