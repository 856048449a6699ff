/*
 * Passes edits down to one wrapped item and carries changes back up. Going down, a slot is looked
 * up on the child and invoked through the meta-object, so a child without it is left out. Coming
 * up, the child's signals run updateDecoration, which subclasses implement, while the decorator's
 * own moves and transforms go out as geometryChanged. A press on the child selects the topmost
 * ancestor, and selection drives the highlight. A null child is tolerated.
 */
#include "AbstractDecorator.h"

#include "TransformFunctions.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QMetaObject>
#include <QPen>

#include <algorithm>
#include <cmath>

AbstractDecorator::AbstractDecorator(QGraphicsObject* child, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , ItemChangeDelegate(this)
    , child_(child)
{
    if (child_)
        child_->setParentItem(this);
    setFlags(flags() | ItemIsMovable | ItemIsFocusable | ItemSendsGeometryChanges | ItemSendsScenePositionChanges);
    setHandlesChildEvents(false);
    setFiltersChildEvents(true);
    // With neither flag set, QGraphicsItem's default handler ignores a press, which then falls
    // through to the decorator, so that the pair is dragged and selected as a whole.
    if (child_) {
        child_->setFlag(ItemIsMovable, false);
        child_->setFlag(ItemIsSelectable, false);
    }
    setFlag(ItemIsSelectable, true);
}

QRectF AbstractDecorator::boundingRect() const
{
    return childrenBoundingRect();
}

void AbstractDecorator::paint(QPainter*, QStyleOptionGraphicsItem const*, QWidget*)
{
}

// The signature must be in Qt's normalized form, without spaces after commas; a near miss gives -1
// and the call is silently dropped. False for a null child, so callers need no check of their own.
bool AbstractDecorator::childHasSlot(char const* signature) const
{
    return child_ && child_->metaObject()->indexOfSlot(signature) != -1;
}

void AbstractDecorator::setEditable(bool editable, QPointF pos)
{
    if (childHasSlot("setEditable(bool,QPointF)"))
        QMetaObject::invokeMethod(child_, "setEditable", Qt::AutoConnection, Q_ARG(bool, editable),
                                  Q_ARG(QPointF, child_->mapFromParent(pos)));
}

void AbstractDecorator::setSize(QSizeF size)
{
    if (childHasSlot("setSize(QSizeF)")) {
        // The size comes in decorator units, and the child's scale is divided out: for a child
        // scaled by 2, 100 by 50 becomes 50 by 25.
        QSizeF const childSize = child_->mapRectFromParent(QRectF(QPointF(0, 0), size)).size();
        QMetaObject::invokeMethod(child_, "setSize", Qt::AutoConnection, Q_ARG(QSizeF, childSize));
    }
    updateDecoration();
}

void AbstractDecorator::setViewScale(qreal s)
{
    if (childHasSlot("setViewScale(qreal)"))
        QMetaObject::invokeMethod(child_, "setViewScale", Qt::AutoConnection, Q_ARG(qreal, s));
    QSizeF const scale = ExtractScale(sceneTransform(), transformOriginPoint());
    // The larger scale factor decides: at 2 by 4 with s = 1, the smaller of 0.5 and 0.25 gives a
    // view scale of 0.25.
    qreal const inverse = std::min(1 / scale.width(), 1 / scale.height());
    // A decorator collapsed to nothing has no scale to cancel.
    viewScale_ = std::isfinite(inverse) ? inverse * s : s;
    updateDecoration();
}

void AbstractDecorator::setHighlight(bool on)
{
    highlight_ = on;
    update();
    if (childHasSlot("setHighlight(bool)"))
        QMetaObject::invokeMethod(child_, "setHighlight", Qt::AutoConnection, Q_ARG(bool, on));
}

void AbstractDecorator::setFitToSceneRect(bool fit)
{
    fitToSceneRect_ = fit;
    if (childHasSlot("setFitToSceneRect(bool)"))
        QMetaObject::invokeMethod(child_, "setFitToSceneRect", Qt::AutoConnection, Q_ARG(bool, fit));
}

QRectF AbstractDecorator::childRect() const
{
    if (!child_)
        return QRectF();
    // indexOfMethod also finds invokables that are not slots, such as childRect() of a nested
    // decorator. A queued call cannot return a value, so the child must live in the calling
    // thread.
    if (child_->metaObject()->indexOfMethod("childRect()") != -1) {
        QRectF rect;
        QMetaObject::invokeMethod(child_, "childRect", Qt::AutoConnection, Q_RETURN_ARG(QRectF, rect));
        return rect;
    }
    return child_->mapRectToParent(child_->boundingRect());
}

// Call this once: the connections are not unique, and a second call would run updateDecoration
// twice for each signal.
void AbstractDecorator::setUpChildConnections()
{
    if (!child_)
        return;
    static char const* const alwaysThere[] = {SIGNAL(enabledChanged()), SIGNAL(opacityChanged()),
                                              SIGNAL(rotationChanged()), SIGNAL(scaleChanged()),
                                              SIGNAL(visibleChanged()), SIGNAL(xChanged()),
                                              SIGNAL(yChanged()), SIGNAL(zChanged())};
    for (char const* signal : alwaysThere)
        connect(child_, signal, this, SLOT(updateDecoration()));
    QMetaObject const* meta = child_->metaObject();
    if (meta->indexOfSignal("decorationChanged()") != -1)
        connect(child_, SIGNAL(decorationChanged()), this, SLOT(updateDecoration()));
    if (meta->indexOfSignal("geometryChanged()") != -1)
        connect(child_, SIGNAL(geometryChanged()), this, SLOT(updateDecoration()));
}

void AbstractDecorator::adjustToChild()
{
    if (!child_)
        return;
    // Everything is read before anything is set: the child hangs below the decorator, so the first
    // setter would already change what these calls return.
    QGraphicsItem* const above = parentItem();
    QTransform t = above ? child_->itemTransform(above) : child_->sceneTransform();
    QPointF const origin = child_->mapToParent(child_->transformOriginPoint());
    QPointF const p = above ? child_->mapToItem(above, QPointF(0, 0)) : child_->scenePos();
    QSizeF const scale = ExtractScale(child_->sceneTransform(), child_->transformOriginPoint());
    QTransform const s = scale.width() == 0 && scale.height() == 0
                             ? QTransform()
                             : QTransform::fromScale(scale.width(), scale.height());
    // Takes position and scale out of the child's transform. For an unrotated child with a
    // transform scale of 2 at (10, 5), under an untransformed decorator, the identity is left: the
    // decorator goes to (10, 5) and the child keeps the 2.
    t = t * QTransform::fromTranslate(-p.x(), -p.y()) * s.inverted();
    qreal const r = child_->rotation();

    setTransformOriginPoint(origin);
    setTransform(t);
    setPos(p);
    setRotation(r);

    child_->setTransform(s);
    child_->setPos(QPointF(0, 0));
    child_->setRotation(0);
}

QPen AbstractDecorator::stylingPen(char const* name) const
{
    return stylingObject_ ? stylingObject_->property(name).value<QPen>() : QPen();
}

bool AbstractDecorator::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    if (event->type() == QEvent::GraphicsSceneMousePress) {
        auto* press = static_cast<QGraphicsSceneMouseEvent*>(event);
        QGraphicsItem* const top = topLevelItem();
        // An item already selected leaves the selection alone, so that several items can be
        // dragged together; Ctrl is left to Qt's own toggling.
        if (press->button() == Qt::LeftButton && (flags() & ItemIsSelectable)
            && !(press->modifiers() & Qt::ControlModifier) && !top->isSelected()) {
            if (top->scene())
                top->scene()->clearSelection();
            top->setSelected(true);
        }
    }
    return QGraphicsItem::sceneEventFilter(watched, event);
}

QVariant AbstractDecorator::itemChange(GraphicsItemChange change, QVariant const& value)
{
    QVariant result = QGraphicsItem::itemChange(change, value);
    result = delegateItemChange(change, result);
    switch (change) {
    case ItemPositionChange:
        // Counts only while this item grabs the mouse; being carried along by the drag of another
        // selected item does not.
        if ((flags() & ItemIsMovable) && scene() && scene()->mouseGrabberItem() == this)
            moved_ = true;
        break;
    case ItemVisibleChange:
        updateDecoration();
        break;
    case ItemTransformHasChanged:
    case ItemScenePositionHasChanged:
    case ItemRotationHasChanged:
    case ItemScaleHasChanged:
        emit geometryChanged();
        break;
    case ItemSelectedHasChanged:
        setHighlight(result.toBool());
        break;
    default:
        break;
    }
    return result;
}

void AbstractDecorator::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem::mouseReleaseEvent(event);
    // Cleared before the signal, so that a slot which reenters finds the drag finished.
    if (moved_) {
        moved_ = false;
        emit itemMoved();
    }
}

void AbstractDecorator::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    setEditable(true, event->pos());
    QGraphicsItem::mouseDoubleClickEvent(event);
}
