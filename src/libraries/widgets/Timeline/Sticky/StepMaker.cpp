/*
 * Finds the neighbour of an item in one of four directions from the scene positions at the moment
 * of the call. Each step rebuilds a map from row key to items, so no order or position is carried
 * over between calls. Left and right go by index in the row sorted by x; up and down walk the
 * ascending row keys. The registered set holds bare pointers that every step dereferences, so an
 * item must be removed here before it is deleted.
 */
#include "Timeline/Sticky/StepMaker.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

#include <algorithm>

namespace {

using Row = QList<QGraphicsItem*>;
using RowMap = QMultiMap<int, QGraphicsItem*>;

int rowKey(QGraphicsItem const* item)
{
    // The cast cuts toward zero: 10.2 and 10.9 share row 10, and -0.5 and 0.7 share row 0.
    return static_cast<int>(item->scenePos().y());
}

Row rowOf(RowMap const& map, int key)
{
    Row row = map.values(key);
    std::sort(row.begin(), row.end(), [](QGraphicsItem const* a, QGraphicsItem const* b) {
        return a->scenePos().x() < b->scenePos().x();
    });
    return row;
}

// How wide the vertical stripes of the two items overlap; the stripes span the same height, so
// this is the overlap of their horizontal extents, 0 for stripes that only touch.
qreal stripeOverlap(QGraphicsItem const* a, QGraphicsItem const* b)
{
    QRectF const first = a->sceneBoundingRect();
    QRectF const second = b->sceneBoundingRect();
    return std::max<qreal>(0, std::min(first.right(), second.right()) - std::max(first.left(), second.left()));
}

// The first item of the row with the widest overlap, or null when none overlaps at all.
QGraphicsItem* bestMatch(Row const& row, QGraphicsItem const* current)
{
    QGraphicsItem* best = nullptr;
    qreal widest = 0;
    for (QGraphicsItem* candidate : row)
    {
        qreal const overlap = stripeOverlap(candidate, current);
        if (!best || overlap > widest)
        {
            best = candidate;
            widest = overlap;
        }
    }
    return widest > 0 ? best : nullptr;
}

QGraphicsItem* searchRows(RowMap const& map, QList<int> const& keys, int from, int to, int step,
                          QGraphicsItem* current)
{
    // The end test is an inequality, so `from` must not lie beyond `to` in the direction of
    // `step`, or the loop would run past the keys.
    for (int k = from; k != to + step; k += step)
    {
        if (QGraphicsItem* match = bestMatch(rowOf(map, keys.at(k)), current))
            return match;
    }
    return nullptr;
}

} // namespace

void StepMaker::addItem(QGraphicsItem* item)
{
    items.insert(item);
}

void StepMaker::removeItem(QGraphicsItem* item)
{
    items.remove(item);
}

QMultiMap<int, QGraphicsItem*> StepMaker::generateItemsMap() const
{
    RowMap map;
    for (QGraphicsItem* item : items)
        map.insert(rowKey(item), item);
    return map;
}

QGraphicsItem* StepMaker::nextStepItem(QGraphicsItem* item, Direction direction) const
{
    RowMap const map = generateItemsMap();
    if (map.isEmpty())
        return item;
    int const key = rowKey(item);
    Row const row = rowOf(map, key);
    int const position = row.indexOf(item);
    QList<int> const keys = map.uniqueKeys();
    // This is -1 when no registered item shares the row; up then tries the top row alone, and down
    // starts there.
    int const k = keys.indexOf(key);
    int const last = keys.size() - 1;
    QGraphicsItem* next = nullptr;
    switch (direction)
    {
    case Left:
        if (!row.isEmpty())
            next = position > 0 ? row.at(position - 1) : row.first();
        break;
    case Right:
        if (!row.isEmpty())
            next = position < 0 ? row.first() : row.at(std::min(position + 1, static_cast<int>(row.size()) - 1));
        break;
    case Up:
        next = k <= 0 ? searchRows(map, keys, 0, 0, 1, item) : searchRows(map, keys, k - 1, 0, -1, item);
        break;
    case Down:
        // From the last row the cap searches that row again, where a registered item overlaps
        // itself with its full width.
        next = searchRows(map, keys, std::min(k + 1, last), last, 1, item);
        break;
    }
    return next ? next : item;
}
