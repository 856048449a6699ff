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
        QPointF const candidate = itemPosition(i);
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
    changes.itemChanged();
    updateLayout(nullptr);
}

void StickyGrid::setSpacing(QPointF const& value)
{
    QPointF const change = value - spacing;
    if (qFuzzyIsNull(change.x()) && qFuzzyIsNull(change.y()))
        return;
    spacing = value;
    changes.itemChanged();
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
    changes.itemChanged();
    updateLayout(nullptr);
}

// A placeholder starts where the index started; the entries after it move along with their
// indices.
void StickyGrid::insertItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    bool const inList = point.index >= 0 && point.index < items.size();
    int const index = inList ? point.index : items.size();
    items.insert(index, item);
    item->setPos(point.point);
    if (!isPlaceholder(item) || laidOut.size() != static_cast<size_t>(items.size()))
    {
        changes.itemChanged();
        return;
    }
    laidOut.insert(laidOut.begin() + index, laidOut[index]);
    places.insert(places.begin() + index, places[index]);
    changes.placeholderInsertedOrRemoved(index);
}

void StickyGrid::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    int const from = items.indexOf(item);
    int const to = std::clamp(point.index, 0, static_cast<int>(items.size()) - 1);
    if (from >= 0)
        items.move(from, to);
    item->setPos(point.point);
    if (from >= 0 && isPlaceholder(item))
        changes.placeholderMoved(from, to);
    else
        changes.itemChanged();
}

// The next item starts where the removed placeholder started.
void StickyGrid::removeItemInternal(QGraphicsItem* item)
{
    int const index = items.indexOf(item);
    if (index < 0)
        return;
    items.removeAll(item);
    if (!isPlaceholder(item) || laidOut.size() != static_cast<size_t>(items.size()) + 2)
    {
        changes.itemChanged();
        return;
    }
    laidOut.erase(laidOut.begin() + index + 1);
    places.erase(places.begin() + index + 1);
    changes.placeholderInsertedOrRemoved(index);
}

void StickyGrid::updateLayoutInner(QGraphicsItem* item)
{
    if (item || !changes.partial())
    {
        laidOut.assign(items.size() + 1, Cursor());
        places.assign(items.size() + 1, QPointF());
        layOut(0, false);
    }
    else
    {
        layOut(changes.from(), true);
    }
    changes.laidOut();
}

// A row wraps when the next item would pass the available width; the test holds for the first
// item too, so one wider than the whole width stands in a row of its own. A partial layout
// stops, past the stretch that placeholders reordered, at the first item whose cursor is the
// one it had: every later item stands where it belongs.
void StickyGrid::layOut(int start, bool partial)
{
    Cursor cursor = laidOut[start];
    int const count = items.size();
    for (int i = start; i < count; ++i)
    {
        if (partial && i > changes.to() && cursor == laidOut[i])
            return;
        laidOut[i] = cursor;
        QGraphicsItem* const item = items.at(i);
        QRectF const bounds = item->boundingRect();
        if (cursor.x + bounds.width() > availableSize.width())
        {
            cursor.y += cursor.rowHeight + spacing.y();
            cursor.rowHeight = 0;
            cursor.x = 0;
        }
        places[i] = QPointF(cursor.x, cursor.y);
        item->setPos(origin + places[i]);
        cursor.x += bounds.width() + spacing.x();
        cursor.rowHeight = std::max(cursor.rowHeight, bounds.height());
    }
    laidOut[count] = cursor;
}

QPointF StickyGrid::itemPosition(int index) const
{
    return changes.clean() ? origin + places[index] : items.at(index)->scenePos();
}

bool StickyGrid::Cursor::operator==(Cursor const& other) const
{
    return x == other.x && y == other.y && rowHeight == other.rowHeight;
}
