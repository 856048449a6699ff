#include "Timeline/Sticky/StickyGrid.h"

#include <QGraphicsItem>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// The walk of a pile: each of the first five dragged items one step further from the lead.
int const pileDepth = 5;

// Sorts items by their position in a reference list; an item absent from it counts as -1.
void sortByReference(QList<QGraphicsItem*>& list, QList<QGraphicsItem*> const& reference)
{
    QHash<QGraphicsItem const*, int> rank;
    rank.reserve(reference.size());
    for (int i = reference.size() - 1; i >= 0; --i)
        rank.insert(reference.at(i), i);
    std::sort(list.begin(), list.end(), [&rank](QGraphicsItem const* a, QGraphicsItem const* b) {
        return rank.value(a, -1) < rank.value(b, -1);
    });
}

} // namespace

StickyGrid::StickyGrid(QObject* parent)
    : StickyArea(parent)
{
}

bool StickyGrid::contains(QGraphicsItem const* item) const
{
    return items.contains(const_cast<QGraphicsItem*>(item));
}

StickyArea::Iterator StickyGrid::begin()
{
    return items.begin();
}

StickyArea::Iterator StickyGrid::end()
{
    return items.end();
}

StickyArea::ConstIterator StickyGrid::begin() const
{
    return items.cbegin();
}

StickyArea::ConstIterator StickyGrid::end() const
{
    return items.cend();
}

StickyArea::StickyPoint StickyGrid::findStickyPoint(QPointF const& pos, QGraphicsItem*)
{
    QPointF nearest = origin;
    qreal distance = (origin - pos).manhattanLength();
    int index = 0;
    for (int i = 0; i < items.size(); ++i)
    {
        QPointF const candidate = items.at(i)->scenePos();
        qreal const d = (candidate - pos).manhattanLength();
        if (d < distance)
        {
            nearest = candidate;
            distance = d;
            index = i;
        }
    }
    return {this, nearest, 0, index};
}

StickyArea::StickyPoint StickyGrid::findStickyPoint(QPointF const& pos, QGraphicsItem* item,
                                                    QList<QGraphicsItem*> const& group)
{
    if (group.isEmpty())
        return findStickyPoint(pos, item);
    QRectF united;
    for (QGraphicsItem* member : group)
        united |= member->sceneBoundingRect();
    return findStickyPoint(pos + (united.topLeft() - item->scenePos()), item);
}

StickyArea::StickyPoint StickyGrid::itemPoint(QGraphicsItem* item)
{
    return {this, item->scenePos(), 0, static_cast<int>(items.indexOf(item))};
}

QGraphicsItem* StickyGrid::itemAt(StickyPoint const& point)
{
    if (items.isEmpty())
        return nullptr;
    return items.at(std::clamp(point.index, 0, static_cast<int>(items.size()) - 1));
}

void StickyGrid::insertItems(StickyPoint const& point, QGraphicsItem*, QList<QGraphicsItem*> const& group)
{
    for (auto item = group.crbegin(); item != group.crend(); ++item)
        insertItem(point, *item, false);
}

void StickyGrid::alignItems(QGraphicsItem* lead, QList<QGraphicsItem*>& group) const
{
    if (!group.contains(lead))
        return;
    sortByReference(group, items);
    QPointF const start = lead->scenePos();
    QPointF const step = lead->mapToScene(QPointF(5, -5)) - start;
    for (int k = 0; k < group.size(); ++k)
        group.at(k)->setPos(start + step * (std::min(k, pileDepth - 1) + 1));
}

qreal StickyGrid::width() const
{
    return availableSize.width();
}

void StickyGrid::setSize(QSizeF const& size)
{
    if (qFuzzyCompare(size.width(), availableSize.width()) && qFuzzyCompare(size.height(), availableSize.height()))
        return;
    availableSize = size;
    updateLayout(nullptr);
}

void StickyGrid::setSpacing(QPointF const& value)
{
    QPointF const change = value - spacing;
    if (qFuzzyIsNull(change.x()) && qFuzzyIsNull(change.y()))
        return;
    spacing = value;
    updateLayout(nullptr);
}

QSizeF StickyGrid::size() const
{
    if (items.isEmpty())
        return QSizeF(-1, -1);
    QRectF united;
    for (QGraphicsItem* item : items)
        united |= item->boundingRect().translated(item->pos());
    return united.size();
}

void StickyGrid::sortItems(QList<QGraphicsItem*> const& order)
{
    sortByReference(items, order);
    updateLayout(nullptr);
}

void StickyGrid::insertItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    bool const inList = point.index >= 0 && point.index < items.size();
    items.insert(inList ? point.index : items.size(), item);
    item->setPos(point.point);
}

void StickyGrid::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    int const from = items.indexOf(item);
    if (from >= 0)
        items.move(from, std::clamp(point.index, 0, static_cast<int>(items.size()) - 1));
    item->setPos(point.point);
}

void StickyGrid::removeItemInternal(QGraphicsItem* item)
{
    items.removeAll(item);
}

// A row wraps when the next item would pass the available width; the test holds for the first
// item too, so one wider than the whole width stands in a row of its own.
void StickyGrid::updateLayoutInner(QGraphicsItem*)
{
    qreal x = origin.x();
    qreal y = origin.y();
    qreal rowHeight = 0;
    for (QGraphicsItem* item : qAsConst(items))
    {
        QRectF const bounds = item->boundingRect();
        if (x - origin.x() + bounds.width() > availableSize.width())
        {
            y += rowHeight + spacing.y();
            rowHeight = 0;
            x = origin.x();
        }
        item->setPos(x, y);
        x += bounds.width() + spacing.x();
        rowHeight = std::max(rowHeight, bounds.height());
    }
}
