/*
 * Pairs an ordered list, which gives positions, with a set, which answers membership, and turns
 * loose indexes and group bounds into values that searches and insertions can use.
 */
#include "Timeline/Sticky/StickyListArea.h"

#include <QGraphicsItem>

#include <algorithm>

StickyListArea::StickyListArea(QObject* parent)
    : StickyArea(parent)
{
}

bool StickyListArea::contains(QGraphicsItem const* item) const
{
    return members.contains(item);
}

void StickyListArea::insertIntoList(int index, QGraphicsItem* item)
{
    items.insert(index, item);
    members.insert(item);
}

// Searched from the end: taking items from the back, as a closing timeline does, costs no walk
// of the list.
void StickyListArea::removeFromList(QGraphicsItem* item)
{
    int const index = static_cast<int>(items.lastIndexOf(item));
    if (index >= 0)
        items.removeAt(index);
    members.remove(item);
}

StickyArea::Iterator StickyListArea::begin()
{
    return items.begin();
}

StickyArea::Iterator StickyListArea::end()
{
    return items.end();
}

StickyArea::ConstIterator StickyListArea::begin() const
{
    return items.cbegin();
}

StickyArea::ConstIterator StickyListArea::end() const
{
    return items.cend();
}

StickyArea::StickyPoint StickyListArea::itemPoint(QGraphicsItem* item)
{
    // An item that is not in the list gets index -1, which insertionIndex turns into the end.
    return {this, item->scenePos(), 0, static_cast<int>(items.indexOf(item))};
}

int StickyListArea::insertionIndex(int index) const
{
    // With three items, 1 stays 1, while -1 and 7 both give 3.
    return index >= 0 && index < items.size() ? index : static_cast<int>(items.size());
}

QGraphicsItem* StickyListArea::clampedItemAt(int index) const
{
    // An empty list would make the upper bound below -1, less than the lower one, which std::clamp
    // does not allow.
    if (items.isEmpty())
        return nullptr;
    return items.at(std::clamp(index, 0, static_cast<int>(items.size()) - 1));
}

QPointF StickyListArea::groupSearchPoint(QPointF const& pos, QGraphicsItem* lead, QList<QGraphicsItem*> const& group)
{
    QRectF united;
    for (QGraphicsItem* member : group)
        united |= member->sceneBoundingRect();
    // With the lead at x 100, the group's left edge at 40 and pos at 300, the search looks at 240.
    return pos + (united.topLeft() - lead->scenePos());
}
