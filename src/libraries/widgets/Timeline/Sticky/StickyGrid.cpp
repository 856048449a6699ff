/*
 * Lays items out from left to right in rows that wrap at the available width, and finds the item
 * place nearest to a point. Changes to the list, size or spacing are reported to `layout`, which
 * tells the next layout pass where to start and when it may stop. The reports matter to searches
 * too: they use the recorded places for as long as `layout` calls itself clean.
 */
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
    // Filled from the back, so that the first of several duplicates keeps its rank. By the
    // reference a, b the list b, x, a becomes x, a, b.
    for (int i = reference.size() - 1; i >= 0; --i)
        rank.insert(reference.at(i), i);
    std::sort(list.begin(), list.end(), [&rank](QGraphicsItem const* a, QGraphicsItem const* b) {
        return rank.value(a, -1) < rank.value(b, -1);
    });
}

} // namespace

StickyGrid::StickyGrid(QObject* parent)
    : StickyListArea(parent)
{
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
        // A tie keeps the earlier place, and an empty grid gives the origin with index 0. With the
        // origin and the first item at x 0 and the second at x 50, a search at x 30 gives index 1,
        // 20 against 30.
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
    return findStickyPoint(groupSearchPoint(pos, item, group), item);
}

QGraphicsItem* StickyGrid::itemAt(StickyPoint const& point)
{
    return clampedItemAt(point.index);
}

void StickyGrid::insertItems(StickyPoint const& point, QGraphicsItem*, QList<QGraphicsItem*> const& group)
{
    // Each item goes in at the same index and pushes the earlier ones on, so going backwards keeps
    // the group's order: a, b, c inserted at 2 end up at 2, 3 and 4.
    for (auto item = group.crbegin(); item != group.crend(); ++item)
        insertItem(point, *item, false);
}

void StickyGrid::alignItems(QGraphicsItem* lead, QList<QGraphicsItem*>& group) const
{
    if (!group.contains(lead))
        return;
    sortByReference(group, items);
    QPointF const start = lead->scenePos();
    // Mapped through the lead, so that the step follows its scale: (10, -10) for a lead scaled by
    // two. `start` is read beforehand because the loop moves the lead as well.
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
    layout.changed();
    updateLayout(nullptr);
}

void StickyGrid::setSpacing(QPointF const& value)
{
    QPointF const change = value - spacing;
    if (qFuzzyIsNull(change.x()) && qFuzzyIsNull(change.y()))
        return;
    spacing = value;
    layout.changed();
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
    layout.changed();
    updateLayout(nullptr);
}

void StickyGrid::insertItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    int const index = insertionIndex(point.index);
    insertIntoList(index, item);
    item->setPos(point.point);
    layout.inserted(index, isPlaceholder(item), items.size());
}

void StickyGrid::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    int const from = items.indexOf(item);
    int const to = std::clamp(point.index, 0, static_cast<int>(items.size()) - 1);
    if (from >= 0)
        items.move(from, to);
    item->setPos(point.point);
    layout.moved(from, to, from >= 0 && isPlaceholder(item));
}

void StickyGrid::removeItemInternal(QGraphicsItem* item)
{
    int const index = items.indexOf(item);
    if (index < 0)
        return;
    removeFromList(item);
    layout.removed(index, isPlaceholder(item), items.size());
}

// A row wraps when the next item would pass the available width; the test holds for the first
// item too, so one wider than the whole width stands in a row of its own.
void StickyGrid::updateLayoutInner(QGraphicsItem* changed)
{
    int const count = items.size();
    int const start = layout.start(changed != nullptr, count);
    Cursor cursor = layout.before(start);
    for (int i = start; i < count; ++i)
    {
        if (layout.settled(i, cursor))
        {
            layout.finished();
            return;
        }
        QRectF const bounds = items.at(i)->boundingRect();
        Cursor const before = cursor;
        // With a width of 100, a spacing of 10 and items 40 wide, the first two stand at 0 and 50;
        // the third would reach 140 and wraps. The spacing behind a row's last item does not count
        // against the width.
        if (cursor.x + bounds.width() > availableSize.width())
        {
            cursor.y += cursor.rowHeight + spacing.y();
            cursor.rowHeight = 0;
            cursor.x = 0;
        }
        // Keeps the cursor from before the wrap, so that a pass resuming at this item repeats the
        // same test, and beside it the place that came out, relative to the origin.
        layout.record(i, {before.x, before.y, before.rowHeight, QPointF(cursor.x, cursor.y)});
        items.at(i)->setPos(origin + QPointF(cursor.x, cursor.y));
        cursor.x += bounds.width() + spacing.x();
        cursor.rowHeight = std::max(cursor.rowHeight, bounds.height());
    }
    layout.record(count, cursor);
    layout.finished();
}

QPointF StickyGrid::itemPosition(int index) const
{
    // Recorded places are offsets from the origin, so they still hold after the area has moved;
    // while changes await a layout, the item's own position counts.
    return layout.clean() ? origin + layout.before(index).place : items.at(index)->scenePos();
}

bool StickyGrid::Cursor::operator==(Cursor const& other) const
{
    // `place` is left out, as it follows from these three and the item's width under the same size
    // and spacing.
    return x == other.x && y == other.y && rowHeight == other.rowHeight;
}
