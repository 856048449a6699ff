/*
 * Draws one frame of a three-frame picture strip according to the pressed and hovered flags, which
 * the mouse handlers set, and reports a click when the button is released inside the frame.
 */
#include "ButtonItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

ButtonItem::ButtonItem(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

void ButtonItem::setPixmap(QPixmap const& pixmap)
{
    // The bounding rectangle comes from the picture, so the scene must be told before the picture
    // changes.
    prepareGeometryChange();
    picture = pixmap;
    update();
}

int ButtonItem::frameWidth() const
{
    return picture.width() / 3;
}

QRectF ButtonItem::boundingRect() const
{
    return QRectF(0, 0, frameWidth(), picture.height());
}

void ButtonItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    int const width = frameWidth();
    if (width <= 0)
        return;
    // Pressed wins over hovered. A strip 96 wide has frames of 32, starting at 0, 32 and 64.
    int const frame = pressed ? 2 : hovered ? 1 : 0;
    painter->drawPixmap(boundingRect(), picture, QRectF(frame * width, 0, width, picture.height()));
}

void ButtonItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mousePressEvent(event);
    pressed = true;
    update();
    // The base handler ignores a press on an item that is neither selectable nor movable, so
    // accepting has to come after it; otherwise no release would arrive.
    event->accept();
}

// The click comes last: what it sets off may remove the button's item from the scene.
void ButtonItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseReleaseEvent(event);
    pressed = false;
    update();
    if (boundingRect().contains(mapFromScene(event->scenePos())))
        emit clicked();
}

void ButtonItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsObject::hoverEnterEvent(event);
    // The base handler has already scheduled a repaint, which runs after the flag is set.
    hovered = true;
}

void ButtonItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsObject::hoverLeaveEvent(event);
    hovered = false;
}
