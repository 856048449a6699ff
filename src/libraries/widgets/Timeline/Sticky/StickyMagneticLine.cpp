#include "Timeline/Sticky/StickyMagneticLine.h"

#include <QGraphicsItem>

#include <algorithm>

StickyMagneticLine::StickyMagneticLine(QObject* parent)
    : StickyArea(parent)
{
}

bool StickyMagneticLine::contains(QGraphicsItem const* item) const
{
    return items.contains(const_cast<QGraphicsItem*>(item));
}

StickyArea::Iterator StickyMagneticLine::begin()
{
    return items.begin();
}

StickyArea::Iterator StickyMagneticLine::end()
{
    return items.end();
}

StickyArea::ConstIterator StickyMagneticLine::begin() const
{
    return items.cbegin();
}

StickyArea::ConstIterator StickyMagneticLine::end() const
{
    return items.cend();
}

// The boundaries are the origin's x and the running sums of the real items' durations; equal
// ones count once. The greatest one not right of the pointer wins, the first when the pointer
// lies left of all of them, and its index is the number of boundaries before it.
StickyArea::StickyPoint StickyMagneticLine::findStickyPoint(QPointF const& pos, QGraphicsItem*)
{
    std::vector<qreal> const& known = boundaries();
    auto const after = std::upper_bound(known.begin(), known.end(), pos.x() - origin.x());
    int const index = after == known.begin() ? 0 : static_cast<int>(after - known.begin()) - 1;
    return {this, QPointF(origin.x() + known[index], origin.y()), 0, index};
}

StickyArea::StickyPoint StickyMagneticLine::findStickyPoint(QPointF const& pos, QGraphicsItem* item,
                                                            QList<QGraphicsItem*> const& group)
{
    if (group.isEmpty())
        return findStickyPoint(pos, item);
    QRectF united;
    for (QGraphicsItem* member : group)
        united |= member->sceneBoundingRect();
    return findStickyPoint(pos + (united.topLeft() - item->scenePos()), item);
}

StickyArea::StickyPoint StickyMagneticLine::itemPoint(QGraphicsItem* item)
{
    return {this, item->scenePos(), 0, static_cast<int>(items.indexOf(item))};
}

QGraphicsItem* StickyMagneticLine::itemAt(StickyPoint const& point)
{
    if (items.isEmpty())
        return nullptr;
    return items.at(std::clamp(point.index, 0, static_cast<int>(items.size()) - 1));
}

void StickyMagneticLine::insertItems(StickyPoint const& point, QGraphicsItem*, QList<QGraphicsItem*> const& group)
{
    qreal offset = 0;
    for (QGraphicsItem* item : group)
    {
        StickyPoint const place = point.area->findStickyPoint(point.point + QPointF(offset, 0), item);
        insertItem(place, item, false);
        QRectF const bounds = item->boundingRect();
        offset += bounds.x() + bounds.width();
    }
}

void StickyMagneticLine::alignItems(QGraphicsItem* lead, QList<QGraphicsItem*>& group) const
{
    int const leadIndex = group.indexOf(lead);
    if (leadIndex < 0)
        return;
    QPointF const start = lead->scenePos();
    qreal x = start.x();
    for (int i = leadIndex - 1; i >= 0; --i)
    {
        x -= itemDuration(group.at(i));
        group.at(i)->setPos(x, start.y());
    }
    x = start.x() + itemDuration(lead);
    for (int i = leadIndex + 1; i < group.size(); ++i)
    {
        group.at(i)->setPos(x, start.y());
        x += itemDuration(group.at(i));
    }
}

qreal StickyMagneticLine::width() const
{
    if (items.isEmpty())
        return 0;
    qreal x = origin.x();
    for (QGraphicsItem* item : items)
        x += itemDuration(item);
    return x;
}

qreal StickyMagneticLine::itemDuration(QGraphicsItem* item) const
{
    return item->boundingRect().width();
}

// A placeholder starts where the index started; the entries after it move along with their
// indices.
void StickyMagneticLine::insertItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    bool const inList = point.index >= 0 && point.index < items.size();
    int const index = inList ? point.index : items.size();
    items.insert(index, item);
    if (!isPlaceholder(item) || laidOut.size() != static_cast<size_t>(items.size()))
    {
        changes.itemChanged();
        gaps.clear();
        return;
    }
    laidOut.insert(laidOut.begin() + index, laidOut[index]);
    changes.placeholderInsertedOrRemoved(index);
}

void StickyMagneticLine::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    int const from = items.indexOf(item);
    if (from < 0)
        return;
    int const to = std::clamp(point.index, 0, static_cast<int>(items.size()) - 1);
    items.move(from, to);
    if (isPlaceholder(item))
    {
        changes.placeholderMoved(from, to);
        return;
    }
    changes.itemChanged();
    gaps.clear();
}

// The next item starts where the removed placeholder started.
void StickyMagneticLine::removeItemInternal(QGraphicsItem* item)
{
    int const index = items.indexOf(item);
    if (index < 0)
        return;
    items.removeAll(item);
    if (!isPlaceholder(item) || laidOut.size() != static_cast<size_t>(items.size()) + 2)
    {
        changes.itemChanged();
        gaps.clear();
        return;
    }
    laidOut.erase(laidOut.begin() + index + 1);
    changes.placeholderInsertedOrRemoved(index);
}

void StickyMagneticLine::updateLayoutInner(QGraphicsItem* item)
{
    if (item || !changes.partial())
    {
        // The durations may have changed: the gaps are found again.
        gaps.clear();
        laidOut.assign(items.size() + 1, 0);
        layOut(0, false);
    }
    else
    {
        layOut(changes.from(), true);
    }
    changes.laidOut();
}

// Places the items from the index on. A partial layout stops, past the stretch that placeholders
// reordered, at the first item that already stands where it belongs: every later one does too.
void StickyMagneticLine::layOut(int start, bool partial)
{
    qreal x = laidOut[start];
    int const count = items.size();
    for (int i = start; i < count; ++i)
    {
        if (partial && i > changes.to() && x == laidOut[i])
            return;
        laidOut[i] = x;
        items.at(i)->setPos(origin.x() + x, origin.y());
        x += itemDuration(items.at(i));
    }
    laidOut[count] = x;
}

std::vector<qreal> const& StickyMagneticLine::boundaries()
{
    if (!gaps.empty())
        return gaps;
    gaps.push_back(0);
    qreal x = 0;
    for (QGraphicsItem* item : qAsConst(items))
    {
        if (isPlaceholder(item))
            continue;
        x += itemDuration(item);
        if (x > gaps.back())
            gaps.push_back(x);
    }
    return gaps;
}
