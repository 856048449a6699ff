#include "Timeline/Sticky/StickyFreeLine.h"

#include <QGraphicsItem>

#include <algorithm>

StickyFreeLine::StickyFreeLine(QObject* parent)
    : StickyArea(parent)
{
}

bool StickyFreeLine::contains(QGraphicsItem const* item) const
{
    return items.contains(const_cast<QGraphicsItem*>(item));
}

StickyArea::Iterator StickyFreeLine::begin()
{
    return items.begin();
}

StickyArea::Iterator StickyFreeLine::end()
{
    return items.end();
}

StickyArea::ConstIterator StickyFreeLine::begin() const
{
    return items.cbegin();
}

StickyArea::ConstIterator StickyFreeLine::end() const
{
    return items.cend();
}

StickyArea::StickyPoint StickyFreeLine::findStickyPoint(QPointF const& pos, QGraphicsItem*)
{
    int index = 0;
    while (index < items.size() && items.at(index)->scenePos().x() < pos.x())
        ++index;
    return {this, QPointF(pos.x(), origin.y()), 0, index};
}

StickyArea::StickyPoint StickyFreeLine::itemPoint(QGraphicsItem* item)
{
    return {this, item->scenePos(), 0, static_cast<int>(items.indexOf(item))};
}

QGraphicsItem* StickyFreeLine::itemAt(StickyPoint const& point)
{
    if (point.index < 0 || point.index >= items.size())
        return nullptr;
    return items.at(point.index);
}

void StickyFreeLine::insertItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    bool const inList = point.index >= 0 && point.index <= items.size();
    items.insert(inList ? point.index : items.size(), item);
    item->setPos(point.point);
    sortItems();
}

void StickyFreeLine::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    item->setPos(point.point);
    sortItems();
}

void StickyFreeLine::removeItemInternal(QGraphicsItem* item)
{
    items.removeAll(item);
}

void StickyFreeLine::updateLayoutInner(QGraphicsItem*)
{
    sortItems();
    for (QGraphicsItem* item : qAsConst(items))
        item->setPos(std::max(origin.x(), item->scenePos().x()), origin.y());
}

// A list that is still in order, the usual case after a single insert or move, is not sorted
// again.
void StickyFreeLine::sortItems()
{
    if (!std::is_sorted(items.begin(), items.end(), XOrder()))
        std::sort(items.begin(), items.end(), XOrder());
}

void StickyFreeLine::keepRightOfOrigin()
{
    for (QGraphicsItem* item : qAsConst(items))
    {
        if (item->scenePos().x() < origin.x())
            item->setX(origin.x());
    }
}
