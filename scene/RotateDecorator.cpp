/*
 * Turns the decorator about the child's centre while its handle is dragged. A press on the handle
 * starts the turn, moves set the rotation, and the release reports it; presses elsewhere go to the
 * default item handling. The handle is placed again with each updateDecoration, and its pens are
 * refreshed with each paint.
 */
#include "RotateDecorator.h"

#include "ResizeHandleItem.h"

#include <QGraphicsSceneMouseEvent>

#include <cmath>

RotateDecorator::RotateDecorator(QGraphicsObject* child, QGraphicsItem* parent)
    : AbstractDecorator(child, parent)
    , handle_(new ResizeHandleItem(QRectF(0, 0, 20, 20), this))
{
    setTransformOriginPoint(childCentre());
    updateDecoration();
    adjustToChild();
    setUpChildConnections();
    updateDecoration();
}

QPointF RotateDecorator::childCentre() const
{
    if (!child())
        return QPointF();
    QRectF const r = child()->boundingRect();
    return child()->mapToParent(r.topLeft() + QPointF(r.width() / 2, r.height() / 2));
}

void RotateDecorator::setRotateHandleItem(QGraphicsItem* item)
{
    delete handle_;
    handle_ = item;
    updateDecoration();
}

void RotateDecorator::updateTransformCenter()
{
    setTransformOriginPoint(childCentre());
}

void RotateDecorator::updateDecoration()
{
    prepareGeometryChange();
    if (handle_ && child()) {
        // Scale first: the handle's size is then measured in the decorator's coordinates with the
        // scale included. For a child 100 wide at x 0 and a handle measuring 20 there, x becomes 0
        // + 50 - 10 = 40.
        handle_->setScale(viewScale());
        QRectF const r = child()->mapRectToParent(child()->boundingRect());
        QRectF const hr = handle_->mapRectToParent(handle_->boundingRect());
        handle_->setPos(r.x() + r.width() / 2 - hr.width() / 2, r.y() - hr.height());
        handle_->setZValue(1000);
    }
    emit decorationChanged();
}

void RotateDecorator::paint(QPainter*, QStyleOptionGraphicsItem const*, QWidget*)
{
    installStylingPens(handle_, stylingObject(), highlight());
}

void RotateDecorator::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    rotating_ = handle_ && handle_->contains(handle_->mapFromScene(event->scenePos()));
    if (!rotating_) {
        QGraphicsItem::mousePressEvent(event);
        return;
    }
    setTransformOriginPoint(childCentre());
    event->accept();
}

void RotateDecorator::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!rotating_) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    QPointF const o = mapToScene(transformOriginPoint());
    QPointF const m = mapToScene(event->pos());
    qreal const towardsMouse = std::atan2(m.y() - o.y(), m.x() - o.x()) * 180 / M_PI;
    QRectF const hr = handle_->boundingRect();
    QPointF const handleCentre = handle_->mapToParent(hr.topLeft() + QPointF(hr.width() / 2, hr.height() / 2));
    // transform() leaves out the angle set by setRotation, so this direction stays the same during
    // a drag. A handle straight above the centre gives -90 degrees; with the mouse level to the
    // right (0) the rotation is 0 - (-90) = 90.
    QPointF const v = transform().map(handleCentre) - transformOriginPoint();
    qreal const towardsHandle = std::atan2(v.y(), v.x()) * 180 / M_PI;
    setRotation(towardsMouse - towardsHandle);
    event->accept();
    rotated_ = true;
}

void RotateDecorator::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Read before the flags are cleared; a press without a move emits nothing.
    bool const emitRotated = rotating_ && rotated_;
    rotating_ = false;
    rotated_ = false;
    AbstractDecorator::mouseReleaseEvent(event);
    if (emitRotated)
        emit itemRotated();
}
