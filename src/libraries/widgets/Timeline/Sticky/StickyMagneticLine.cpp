#include "Timeline/Sticky/StickyMagneticLine.h"

#include <QGraphicsItem>

#include <algorithm>

StickyMagneticLine::StickyMagneticLine(QObject* parent)
    : StickyListArea(parent)
{
}

// The boundaries are the origin's x and the running sums of the real items' durations; equal
// ones count once. The greatest one not right of the pointer wins, the first when the pointer
// lies left of all of them, and its index is the number of boundaries before it.
// Clips placed in timeline order search one place after another: the one found last, and the one
// after it, are tried before the list is halved.
StickyArea::StickyPoint StickyMagneticLine::findStickyPoint(QPointF const& pos, QGraphicsItem*)
{
    std::vector<qreal> const& known = boundaries();
    qreal const x = pos.x() - origin.x();
    // Whether the boundary at the index wins: the greatest not right of x, or the first.
    auto const wins = [&known, x](std::size_t index) {
        return index < known.size() && (index == 0 || known[index] <= x)
               && (index + 1 == known.size() || x < known[index + 1]);
    };
    std::size_t found = lastGap;
    if (!wins(found) && !wins(++found))
    {
        auto const after = std::upper_bound(known.begin(), known.end(), x);
        found = after == known.begin() ? 0 : static_cast<std::size_t>(after - known.begin()) - 1;
    }
    lastGap = found;
    int const index = static_cast<int>(found);
    return {this, QPointF(origin.x() + known[index], origin.y()), 0, index};
}

StickyArea::StickyPoint StickyMagneticLine::findStickyPoint(QPointF const& pos, QGraphicsItem* item,
                                                            QList<QGraphicsItem*> const& group)
{
    if (group.isEmpty())
        return findStickyPoint(pos, item);
    return findStickyPoint(groupSearchPoint(pos, item, group), item);
}

QGraphicsItem* StickyMagneticLine::itemAt(StickyPoint const& point)
{
    return clampedItemAt(point.index);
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

// Without placeholders the last gap is the sum of every item's room.
qreal StickyMagneticLine::width() const
{
    if (items.isEmpty())
        return 0;
    if (placeholders.isEmpty())
        return origin.x() + boundaries().back();
    qreal x = origin.x();
    for (QGraphicsItem* item : items)
        x += itemDuration(item);
    return x;
}

qreal StickyMagneticLine::itemDuration(QGraphicsItem* item) const
{
    return item->boundingRect().width();
}

void StickyMagneticLine::itemsResized()
{
    ++changes;
    gaps.clear();
    layout.changed();
}

// A real item appended at the end adds its gap to those found; any other change finds them
// again.
void StickyMagneticLine::insertItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    int const index = insertionIndex(point.index);
    bool const appended = index == items.size() && !gaps.empty() && !isPlaceholder(item);
    insertIntoList(index, item);
    layout.inserted(index, isPlaceholder(item), items.size());
    if (!appended)
    {
        listChanged(isPlaceholder(item));
        return;
    }
    qreal const end = gaps.back() + itemDuration(item);
    if (end > gaps.back())
        gaps.push_back(end);
}

// An item placed again where it stands, the usual case when a document change places every
// item, is found at its index without a search. A real item moved elsewhere changes the layout
// and the gaps only between where it was and where it goes: every room is as the line knew it.
void StickyMagneticLine::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    if (items.isEmpty())
        return;
    int const to = std::clamp(point.index, 0, static_cast<int>(items.size()) - 1);
    if (items.at(to) == item)
        return;
    int const from = items.indexOf(item);
    if (from < 0)
        return;
    items.move(from, to);
    if (isPlaceholder(item))
    {
        layout.moved(from, to, true);
        return;
    }
    layout.reordered(from, to, static_cast<int>(items.size()));
    reorderGaps(std::min(from, to), std::max(from, to));
}

void StickyMagneticLine::removeItemInternal(QGraphicsItem* item)
{
    int const index = items.lastIndexOf(item);
    if (index < 0)
        return;
    removeFromList(item);
    layout.removed(index, isPlaceholder(item), items.size());
    listChanged(isPlaceholder(item));
}

// A layout without recorded placeholder changes may follow new durations: the gaps are found
// again.
void StickyMagneticLine::updateLayoutInner(QGraphicsItem* changed)
{
    int const count = items.size();
    int const start = layout.start(changed != nullptr, count);
    if (!layout.partial())
        gaps.clear();
    qreal x = layout.before(start);
    for (int i = start; i < count; ++i)
    {
        if (layout.settled(i, x))
        {
            layout.finished();
            return;
        }
        layout.record(i, x);
        items.at(i)->setPos(origin.x() + x, origin.y());
        x += itemDuration(items.at(i));
    }
    layout.record(count, x);
    layout.finished();
}

std::vector<qreal> const& StickyMagneticLine::boundaries() const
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

// Placeholders add no gap; every other change may move them all.
void StickyMagneticLine::listChanged(bool placeholder)
{
    if (!placeholder)
        gaps.clear();
}

// While each real item has a gap of its own after it, the gaps after a reordered stretch
// [first, last] stay, and those inside it are summed again; the stretch must end where it did.
// Anything else finds them all again when they are next needed.
void StickyMagneticLine::reorderGaps(int first, int last)
{
    if (gaps.size() != static_cast<std::size_t>(items.size()) + 1 || !placeholders.isEmpty())
        return gaps.clear();
    qreal x = gaps[static_cast<std::size_t>(first)];
    for (int index = first; index <= last; ++index)
    {
        qreal const end = x + itemDuration(items.at(index));
        if (!(end > x))
            return gaps.clear();
        if (index < last)
            gaps[static_cast<std::size_t>(index) + 1] = end;
        x = end;
    }
    if (x != gaps[static_cast<std::size_t>(last) + 1])
        gaps.clear();
}
