#include "Timeline/Sticky/StickyFreeLine.h"

#include "Timeline/RunSort.h"

#include <QGraphicsItem>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

StickyFreeLine::StickyFreeLine(QObject* parent)
    : StickyListArea(parent)
{
}

// The line keeps its list in position order (a frozen line from its next layout on), so the place
// of a time is found by halving the list; in a list out of order it is a place among those left
// of the time and right of it, which the next layout sorts.
StickyArea::StickyPoint StickyFreeLine::findStickyPoint(QPointF const& pos, QGraphicsItem*)
{
    auto const place = std::partition_point(items.cbegin(), items.cend(), [&pos](QGraphicsItem const* item) {
        return item->scenePos().x() < pos.x();
    });
    return {this, QPointF(pos.x(), origin.y()), 0, static_cast<int>(place - items.cbegin())};
}

QGraphicsItem* StickyFreeLine::itemAt(StickyPoint const& point)
{
    if (point.index < 0 || point.index >= items.size())
        return nullptr;
    return items.at(point.index);
}

bool StickyFreeLine::isAt(StickyPoint const& point, QGraphicsItem const* item) const
{
    return point.area == this && item->pos() == point.point && levelOf(item) == point.level;
}

bool StickyFreeLine::standsAt(qreal x, int, QGraphicsItem const* item) const
{
    return contains(item) && item->pos() == QPointF(x, origin.y());
}

// A frozen line puts its list in order at its next layout, so that filling it costs one sort,
// not one a placement.
void StickyFreeLine::insertItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    insertIntoList(insertionIndex(point.index), item);
    item->setPos(point.point);
    if (!frozen)
        sortItems();
}

void StickyFreeLine::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    item->setPos(point.point);
    if (!frozen)
        sortItems();
}

void StickyFreeLine::removeItemInternal(QGraphicsItem* item)
{
    removeFromList(item);
}

void StickyFreeLine::updateLayoutInner(QGraphicsItem*)
{
    sortItems();
    for (QGraphicsItem* item : qAsConst(items))
        item->setPos(std::max(origin.x(), item->scenePos().x()), origin.y());
}

// A list that is still in order, the usual case after a single insert or move, is not sorted
// again, and one where a few items moved is merged by its runs; items at the same x keep their
// order. Each item's x is read once: a scene position costs a transform. The keys go to a
// buffer the line keeps, so that laying out a line of thousands allocates nothing.
qreal StickyFreeLine::sortItems()
{
    keyed.clear();
    keyed.reserve(static_cast<std::size_t>(items.size()));
    for (QGraphicsItem* item : qAsConst(items))
        keyed.emplace_back(item->scenePos().x(), item);
    auto const byX = [](auto const& a, auto const& b) { return a.first < b.first; };
    if (!std::is_sorted(keyed.begin(), keyed.end(), byX))
    {
        sortRuns(keyed.begin(), keyed.end(), byX);
        for (int index = 0; index < items.size(); ++index)
            items[index] = keyed[static_cast<std::size_t>(index)].second;
    }
    return keyed.empty() ? std::numeric_limits<qreal>::infinity() : keyed.front().first;
}

void StickyFreeLine::keepRightOfOrigin()
{
    for (QGraphicsItem* item : qAsConst(items))
    {
        if (item->scenePos().x() < origin.x())
            item->setX(origin.x());
    }
}
