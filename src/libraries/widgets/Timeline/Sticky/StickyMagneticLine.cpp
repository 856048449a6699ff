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
    qreal boundary = origin.x();
    qreal chosen = boundary;
    int index = 0;
    int count = 0;
    for (QGraphicsItem* item : qAsConst(items))
    {
        if (placeholders.contains(item))
            continue;
        qreal const next = boundary + itemDuration(item);
        if (next == boundary)
            continue;
        boundary = next;
        ++count;
        if (boundary > pos.x())
            break;
        chosen = boundary;
        index = count;
    }
    return {this, QPointF(chosen, origin.y()), 0, index};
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

void StickyMagneticLine::insertItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    bool const inList = point.index >= 0 && point.index < items.size();
    items.insert(inList ? point.index : items.size(), item);
}

void StickyMagneticLine::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    int const from = items.indexOf(item);
    if (from < 0)
        return;
    items.move(from, std::clamp(point.index, 0, static_cast<int>(items.size()) - 1));
}

void StickyMagneticLine::removeItemInternal(QGraphicsItem* item)
{
    items.removeAll(item);
}

void StickyMagneticLine::updateLayoutInner(QGraphicsItem*)
{
    qreal x = origin.x();
    for (QGraphicsItem* item : qAsConst(items))
    {
        item->setPos(x, origin.y());
        x += itemDuration(item);
    }
}
