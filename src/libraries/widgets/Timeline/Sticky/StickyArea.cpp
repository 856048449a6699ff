/*
 * Provides the common frame around the layout rules that subclasses supply. Public inserts, moves
 * and removes raise the change counter and pass the work to the subclass's internal hooks;
 * updateLayout then runs the rule and compares the measured height with the one last announced.
 * Hooks read the origin and the placeholder marks, so both must be right at the moment a hook
 * runs.
 */
#include "Timeline/Sticky/StickyArea.h"

#include <QGraphicsItem>
#include <QRectF>

#include <cmath>

namespace {

// Heights are equal when both are next to zero or when they agree relatively.
bool sameHeight(qreal a, qreal b)
{
    // The relative test fails next to zero: it finds 0 and 1e-13 different, so the absolute test
    // has to catch such a pair.
    return (qFuzzyIsNull(a) && qFuzzyIsNull(b)) || qFuzzyCompare(a, b);
}

} // namespace

StickyArea::StickyArea(QObject* parent)
    : QObject(parent)
{
}

StickyArea::~StickyArea() = default;

bool StickyArea::isAcceptable(QList<QGraphicsItem*> const&) const
{
    return true;
}

StickyArea::StickyPoint StickyArea::findStickyPoint(QPointF const& pos, QGraphicsItem* item,
                                                    QList<QGraphicsItem*> const&)
{
    return findStickyPoint(pos, item);
}

void StickyArea::insertItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& items)
{
    ++changes;
    // Taken before the loop, since placing the lead changes its position. With the lead at x 10
    // and the point at x 50, a member at x 30 searches at x 70.
    QPointF const offset = point.point - lead->scenePos();
    for (QGraphicsItem* item : items)
        insertItemInternal(findStickyPoint(item->scenePos() + offset, item), item);
}

void StickyArea::moveItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& items)
{
    ++changes;
    QPointF const offset = point.point - lead->scenePos();
    for (QGraphicsItem* item : items)
        moveItemInternal(findStickyPoint(item->scenePos() + offset, item), item);
}

void StickyArea::alignItems(QGraphicsItem*, QList<QGraphicsItem*>&) const
{
}

qreal StickyArea::width() const
{
    if (isEmpty())
        return 0;
    qreal right = 0;
    bool first = true;
    for (auto item = begin(); item != end(); ++item)
    {
        qreal const x = (*item)->mapToScene((*item)->boundingRect().topRight()).x();
        // The first edge is taken as it is, since every edge may be negative and would then lose
        // to the starting 0.
        if (first || x > right)
            right = x;
        first = false;
    }
    return right - origin.x();
}

bool StickyArea::placeholderNeeded() const
{
    return true;
}

bool StickyArea::isMovingHolded(QRectF const&) const
{
    return false;
}

void StickyArea::storeKeyState()
{
}

void StickyArea::resetKeyState()
{
}

QPointF const& StickyArea::originPoint() const
{
    return origin;
}

void StickyArea::setOrigin(QPointF const& point)
{
    QPointF const shift = point - origin;
    if (qFuzzyIsNull(shift.x()) && qFuzzyIsNull(shift.y()))
        return;
    ++changes;
    // The layout runs against the old origin and the shift below carries the result over; if the
    // new origin were stored first, items would be displaced twice. The height is relative to the
    // origin, so measuring it before the shift gives the same value.
    if (!frozen)
    {
        updateLayoutInner(nullptr);
        refreshHeight();
    }
    for (auto item = begin(); item != end(); ++item)
        (*item)->setPos((*item)->scenePos() + shift);
    origin = point;
}

StickyArea::VerticalDirection StickyArea::verticalDirection() const
{
    return direction;
}

void StickyArea::setVerticalDirection(VerticalDirection value)
{
    VerticalDirection const previous = direction;
    direction = value;
    if (value == previous)
        return;
    ++changes;
    if (frozen)
        return;
    updateLayoutInner(nullptr);
    refreshHeight();
}

// The mark comes first, so that the area's own insertion knows a placeholder.
void StickyArea::insertItem(StickyPoint const& point, QGraphicsItem* item, bool placeholder)
{
    ++changes;
    if (placeholder)
        placeholders.insert(item);
    insertItemInternal(point, item);
}

void StickyArea::moveItem(StickyPoint const& point, QGraphicsItem* item)
{
    ++changes;
    moveItemInternal(point, item);
}

void StickyArea::removeItem(QGraphicsItem* item)
{
    ++changes;
    removeItemInternal(item);
    // The mark goes last, because a subclass may ask for it while taking the item out, as the grid
    // does.
    placeholders.remove(item);
}

int StickyArea::levelOf(QGraphicsItem const*) const
{
    return 0;
}

bool StickyArea::isAt(StickyPoint const&, QGraphicsItem const*) const
{
    return false;
}

bool StickyArea::standsAt(qreal, int, QGraphicsItem const*) const
{
    return false;
}

bool StickyArea::isPlaceholder(QGraphicsItem const* item) const
{
    return placeholders.contains(const_cast<QGraphicsItem*>(item));
}

void StickyArea::updateLayout(QGraphicsItem* item)
{
    if (frozen)
        return;
    updateLayoutInner(item);
    refreshHeight();
}

void StickyArea::updateHeight()
{
    refreshHeight();
}

qreal StickyArea::height() const
{
    return measureHeight();
}

// The item whose edge lies farthest from the origin's line decides; the first one wins a tie.
qreal StickyArea::measureHeight() const
{
    if (isEmpty())
        return 0;
    bool const down = direction == Down;
    qreal farthest = 0;
    // Below any real distance, so that the first item counts even when its edge lies on the
    // origin's line.
    qreal distance = -1;
    for (auto item = begin(); item != end(); ++item)
    {
        QRectF const bounds = (*item)->boundingRect();
        qreal const y = (*item)->mapToScene(down ? bounds.bottomLeft() : bounds.topLeft()).y();
        qreal const d = std::abs(y - origin.y());
        if (d > distance)
        {
            distance = d;
            farthest = y;
        }
    }
    // For Down with the origin at y 100 and bottom edges at 130 and 180 the height is 80; for Up
    // with top edges at 70 and 40 it is 60.
    return down ? farthest - origin.y() : origin.y() - farthest;
}

quint64 StickyArea::revision() const
{
    return changes;
}

bool StickyArea::isEmpty() const
{
    return begin() == end();
}

void StickyArea::refreshHeight()
{
    if (!autoHeight)
        return;
    qreal const h = height();
    if (sameHeight(cachedHeight, h))
        return;
    // Stored before the signal, so that a receiver that asks for a layout in turn does not
    // announce the same height again.
    cachedHeight = h;
    emit heightChanged(h);
}

bool XOrder::operator()(QGraphicsItem const* a, QGraphicsItem const* b) const
{
    return a->scenePos().x() < b->scenePos().x();
}

bool YOrder::operator()(QGraphicsItem const* a, QGraphicsItem const* b) const
{
    return a->scenePos().y() < b->scenePos().y();
}

bool YXOrder::operator()(QGraphicsItem const* a, QGraphicsItem const* b) const
{
    QPointF const p = a->scenePos();
    QPointF const q = b->scenePos();
    return p.y() < q.y() || (p.y() == q.y() && p.x() < q.x());
}
