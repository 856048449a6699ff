/*
 * Surrounds a child item with eight handles and turns the drag of one into a new size and
 * position. A press finds the handle and records the start state; each move works out the whole
 * rectangle from that state, not from the previous move, so rounding and clamping do not add up.
 * The release clears the state and reports the resize once. currentSection_ tells a running resize
 * from an ordinary move, and updateDecoration() must run whenever the child's geometry or the set
 * of available handles changes.
 */
#include "ResizeDecorator.h"

#include "ResizeHandleItem.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>

namespace {

// The upper bound first, then the lower one: the lower bound wins when the range is empty.
qreal clampLowerWins(qreal v, qreal low, qreal high)
{
    // For v 5, low 0 and high -20 the inner step gives -20 and the outer one 0.
    return std::max(low, std::min(v, high));
}

struct HandleShape
{
    Qt::WindowFrameSection section;
    // Corner squares are centred on their corner, while edge squares lie wholly outside the edge.
    QRectF rect;
};

// In the order in which the handles are made; each rectangle has its origin on its anchor.
HandleShape const resizeHandleShapes[] = {
    {Qt::TopLeftSection, QRectF(-10, -10, 20, 20)},  {Qt::TopRightSection, QRectF(-10, -10, 20, 20)},
    {Qt::BottomLeftSection, QRectF(-10, -10, 20, 20)}, {Qt::BottomRightSection, QRectF(-10, -10, 20, 20)},
    {Qt::TopSection, QRectF(-10, -20, 20, 20)},      {Qt::BottomSection, QRectF(-10, 0, 20, 20)},
    {Qt::LeftSection, QRectF(-20, -10, 20, 20)},     {Qt::RightSection, QRectF(0, -10, 20, 20)},
};

QPointF handleAnchor(Qt::WindowFrameSection section, QRectF const& r)
{
    switch (section) {
    case Qt::TopLeftSection: return r.topLeft();
    case Qt::TopRightSection: return QPointF(r.x() + r.width(), r.y());
    case Qt::BottomLeftSection: return QPointF(r.x(), r.y() + r.height());
    case Qt::BottomRightSection: return QPointF(r.x() + r.width(), r.y() + r.height());
    case Qt::TopSection: return QPointF(r.x() + r.width() / 2, r.y());
    case Qt::BottomSection: return QPointF(r.x() + r.width() / 2, r.y() + r.height());
    case Qt::LeftSection: return QPointF(r.x(), r.y() + r.height() / 2);
    case Qt::RightSection: return QPointF(r.x() + r.width(), r.y() + r.height() / 2);
    default: return r.topLeft();
    }
}

// Width over height of a rectangle; a flat one counts as square.
qreal aspectOf(QRectF const& r)
{
    return r.height() > 0 ? r.width() / r.height() : 1;
}

bool fuzzyEqualRects(QRectF const& a, QRectF const& b)
{
    // qFuzzyCompare() is relative and hardly ever matches against 0, so both sides are shifted by
    // 1.
    return qFuzzyCompare(a.x() + 1, b.x() + 1) && qFuzzyCompare(a.y() + 1, b.y() + 1)
        && qFuzzyCompare(a.width() + 1, b.width() + 1) && qFuzzyCompare(a.height() + 1, b.height() + 1);
}

} // namespace

ResizeDecorator::ResizeDecorator(QGraphicsObject* child, QGraphicsItem* parent, bool preserveAspect)
    : AbstractDecorator(child, parent)
    , preserveAspect_(preserveAspect)
{
    qRegisterMetaType<QSet<Qt::WindowFrameSection>>("QSet<Qt::WindowFrameSection>");
    handles_[Qt::NoSection] = nullptr;
    for (HandleShape const& shape : resizeHandleShapes)
        handles_[shape.section] = new ResizeHandleItem(shape.rect, nullptr);
    for (auto const& entry : handles_)
        availableHandles_.insert(entry.first);
    updateDecoration();
    adjustToChild();
    setUpChildConnections();
    updateDecoration();
}

ResizeDecorator::~ResizeDecorator()
{
    // Handles that are not available have no parent item and would not be deleted with the
    // decorator, so all are deleted here; deleting the null entry does nothing.
    for (auto const& entry : handles_)
        delete entry.second;
    handles_.clear();
}

QPen ResizeDecorator::currentPen() const
{
    return stylingPen(highlight() ? "decoratorSelectedPen" : "decoratorPen");
}

void ResizeDecorator::setAvailableHandles(QSet<Qt::WindowFrameSection> h)
{
    availableHandles_ = h;
    updateDecoration();
}

void ResizeDecorator::setPreserveAspect(bool mode)
{
    // Read afresh at each move, so a change also affects a drag in progress.
    preserveAspect_ = mode;
}

void ResizeDecorator::updateDecoration()
{
    if (handles_.empty())
        return;
    prepareGeometryChange();
    QRectF const r = child() ? child()->mapRectToParent(child()->boundingRect()) : QRectF();
    for (auto const& entry : handles_) {
        QGraphicsItem* const handle = entry.second;
        if (!handle)
            continue;
        // The scale acts about the handle's origin, which is its anchor, so a handle stays
        // attached to its corner or edge at any scale.
        handle->setScale(viewScale());
        handle->setPos(handleAnchor(entry.first, r));
        bool const shown = availableHandles_.contains(entry.first);
        // Detaching a handle ends the decorator's ownership of it; the map still holds the pointer
        // for the next time it is available.
        handle->setParentItem(shown ? this : nullptr);
        handle->setVisible(shown);
        handle->setZValue(1000);
    }
    emit decorationChanged();
}

void ResizeDecorator::paint(QPainter*, QStyleOptionGraphicsItem const*, QWidget*)
{
    if (!stylingObject())
        return;
    // The decorator draws nothing itself; the handles pick up a changed highlight when it is next
    // painted.
    for (auto const& entry : handles_)
        installStylingPens(entry.second, stylingObject(), highlight());
}

Qt::WindowFrameSection ResizeDecorator::sectionAt(QPointF const& scenePos) const
{
    // Where handles overlap, as on a small child, the first match in map order wins.
    for (auto const& entry : handles_) {
        QGraphicsItem* const handle = entry.second;
        if (!handle || !availableHandles_.contains(entry.first))
            continue;
        // Mapping into the handle's own coordinates takes its scale into account.
        if (handle->contains(handle->mapFromScene(scenePos)))
            return entry.first;
    }
    return Qt::NoSection;
}

void ResizeDecorator::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    Qt::WindowFrameSection const section =
        event->button() == Qt::LeftButton ? sectionAt(event->scenePos()) : Qt::NoSection;
    if (section == Qt::NoSection || !child()) {
        QGraphicsItem::mousePressEvent(event);
        return;
    }
    currentSection_ = section;
    startRect_ = child()->mapRectToParent(child()->boundingRect());
    startPosition_ = pos();
    // Keeps the handle from jumping to the pointer: pressing at (104, 53) a handle placed at (100,
    // 50) stores (4, 3).
    grabOffset_ = event->pos() - handles_[section]->pos();
    event->accept();
}

// The start rectangle with the pressed handle dragged by `drag` (decorator coordinates).
QRectF ResizeDecorator::draggedRect(Qt::WindowFrameSection section, QPointF const& drag) const
{
    // Left and top sections move the origin as well as the size, so that the opposite side stays
    // put; right and bottom ones change only the size.
    qreal x = startRect_.x(), y = startRect_.y(), w = startRect_.width(), h = startRect_.height();
    qreal const a = aspectOf(startRect_);
    qreal const dx = drag.x(), dy = drag.y();
    bool const keep = preserveAspect_;
    switch (section) {
    case Qt::LeftSection: {
        // The left edge may go no further than the right one: width 100 and dx 130 give m 100 and
        // width 0, which the minimum below then raises.
        qreal const m = std::min(dx, w);
        x += m;
        w -= m;
        if (keep)
            h -= m / a;
        break;
    }
    case Qt::TopLeftSection: {
        qreal const mx = std::min(dx, w);
        // With the aspect kept dy is ignored: 200 by 100 dragged by dx 20 gives my 10 and a size
        // of 180 by 90.
        qreal const my = keep ? mx / a : std::min(dy, h);
        x += mx;
        y += my;
        w -= mx;
        h -= my;
        break;
    }
    case Qt::TopSection: {
        qreal const m = std::min(dy, h);
        y += m;
        h -= m;
        if (keep)
            w -= m * a;
        break;
    }
    case Qt::TopRightSection: {
        qreal const mx = std::max(dx, -w);
        if (keep) {
            // Growing to the right must also grow upwards to keep the bottom edge: for 200 by 100,
            // dx 40 moves y up by 20 and gives 240 by 120.
            y -= mx / a;
            w += mx;
            h += mx / a;
        } else {
            qreal const my = std::min(dy, h);
            y += my;
            w += mx;
            h -= my;
        }
        break;
    }
    case Qt::RightSection: {
        qreal const m = std::max(dx, -w);
        w += m;
        if (keep)
            h += m / a;
        break;
    }
    case Qt::BottomRightSection:
        w += dx;
        h += keep ? dx / a : dy;
        break;
    case Qt::BottomSection: {
        qreal const m = std::max(dy, -h);
        h += m;
        if (keep)
            w += m * a;
        break;
    }
    case Qt::BottomLeftSection: {
        qreal const mx = std::min(dx, w);
        x += mx;
        w -= mx;
        h += keep ? -mx / a : std::max(dy, -h);
        break;
    }
    default:
        break;
    }
    if (w < 1 || h < 1) {
        // The height is settled first because a kept aspect derives the width from it: 0 by 0 with
        // aspect 2 becomes 2 by 1.
        h = std::max(h, qreal(1));
        w = std::max(w, keep ? a * h : qreal(1));
    }
    return QRectF(x, y, w, h);
}

QPointF ResizeDecorator::clampedIntoScene(QPointF p) const
{
    // Needs a scene; both callers test scene() first.
    QRectF const s = scene()->sceneRect();
    QRectF const cr = mapRectToScene(childRect());
    // With a scene from 0 to 800 and a child 200 wide, x stays within 0 to 600; a child wider than
    // the scene is put at its left edge.
    p.setX(clampLowerWins(p.x(), s.x(), s.x() + s.width() - cr.width()));
    p.setY(clampLowerWins(p.y(), s.y(), s.y() + s.height() - cr.height()));
    return p;
}

void ResizeDecorator::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (currentSection_ == Qt::NoSection) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    qreal const a = aspectOf(startRect_);
    // Where the handle's anchor would be if it followed the pointer at the grabbed distance; the
    // scene limits apply to this point, not to the pointer.
    QPointF anchor = event->pos() - grabOffset_;
    bool const fit = fitToSceneRect() && scene();
    if (fit) {
        QRectF const s = mapRectFromScene(scene()->sceneRect());
        anchor.setX(clampLowerWins(anchor.x(), s.x(), s.x() + s.width()));
        anchor.setY(clampLowerWins(anchor.y(), s.y(), s.y() + s.height()));
        // At these two corners the height follows x alone, so x is also limited by the scene's
        // vertical range times the aspect: 0 to 100 with aspect 2 allows 0 to 200.
        if (preserveAspect_ && (currentSection_ == Qt::TopLeftSection || currentSection_ == Qt::BottomRightSection))
            anchor.setX(clampLowerWins(anchor.x(), s.y() * a, (s.y() + s.height()) * a));
    }
    // setPos() below shifts the decorator's coordinates during the drag, so the press point is
    // mapped again at each move to match event->pos().
    QPointF const down = mapFromScene(event->buttonDownScenePos(Qt::LeftButton));
    // Without clamping the grab offset cancels out and the drag is event->pos() - down.
    QRectF const r = draggedRect(currentSection_, grabOffset_ + anchor - down);

    // Taken before setSize(), to be compared with the bounds after it.
    QRectF const old = boundingRect();
    setSize(r.size());
    QPointF p = startPosition_ + r.topLeft();
    // clampedIntoScene() reads the child's rectangle, so the new size has to be set before this.
    if (fit)
        p = clampedIntoScene(p);
    setPos(p);
    event->accept();
    // Stays set until the release, even if the user drags back to the start size.
    if (!fuzzyEqualRects(boundingRect(), old))
        resized_ = true;
}

void ResizeDecorator::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Must be worked out before the fields it reads are reset; the signal goes out last, when
    // slots find no resize running.
    bool const emitResized = currentSection_ != Qt::NoSection && resized_;
    currentSection_ = Qt::NoSection;
    startRect_ = QRectF();
    startPosition_ = QPointF();
    grabOffset_ = QPointF();
    resized_ = false;
    AbstractDecorator::mouseReleaseEvent(event);
    if (emitResized)
        emit itemResized();
}

QVariant ResizeDecorator::itemChange(GraphicsItemChange change, QVariant const& value)
{
    // The value returned for ItemPositionChange becomes the new position, which keeps plain moves
    // inside the scene. During a resize mouseMoveEvent() does its own clamping, so the value
    // passes as it is.
    if (currentSection_ == Qt::NoSection && change == ItemPositionChange && fitToSceneRect() && scene())
        return AbstractDecorator::itemChange(change, QVariant(clampedIntoScene(value.toPointF())));
    return AbstractDecorator::itemChange(change, value);
}
