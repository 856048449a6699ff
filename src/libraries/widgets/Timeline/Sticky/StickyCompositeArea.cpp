/*
 * Presents several areas as one, recording each item both in the composite's own list and in the
 * slot that holds it. A search returns the nearest offer together with the identifier of its slot;
 * an insert uses that identifier to find the slot and hands the item on. Three maps tie
 * identifiers, slots and roots together and have to change together.
 */
#include "Timeline/Sticky/StickyCompositeArea.h"

#include <QGraphicsItem>

#include <algorithm>

StickyCompositeArea::StickyCompositeArea(QObject* parent)
    : StickyListArea(parent)
{
}

void StickyCompositeArea::addStickySlot(StickyArea* slot, QGraphicsItem* root)
{
    // With slots 0, 1 and 2, removing 1 leaves a gap and the next slot becomes 3; the remaining
    // slots keep their identifiers, so points that carry them keep their meaning.
    int const id = slotAreas.isEmpty() ? 0 : slotAreas.lastKey() + 1;
    slotAreas.insert(id, slot);
    slotIds.insert(slot, id);
    slotRoots.insert(id, root);
}

void StickyCompositeArea::removeStickySlot(StickyArea* slot)
{
    auto const id = slotIds.find(slot);
    if (id == slotIds.end())
        return;
    slotAreas.remove(id.value());
    slotRoots.remove(id.value());
    slotIds.erase(id);
}

StickyArea* StickyCompositeArea::itemSlot(QGraphicsItem* item) const
{
    for (StickyArea* slot : slotAreas)
    {
        if (slot->contains(item))
            return slot;
    }
    return nullptr;
}

QGraphicsItem* StickyCompositeArea::rootOf(QGraphicsItem* item) const
{
    StickyArea* const slot = itemSlot(item);
    return slot ? slotRoots.value(slotIds.value(slot)) : nullptr;
}

bool StickyCompositeArea::isAcceptable(QList<QGraphicsItem*> const& group) const
{
    if (slotAreas.isEmpty() || group.size() != 1)
        return false;
    for (StickyArea* slot : slotAreas)
    {
        if (slot->isAcceptable(group))
            return true;
    }
    return false;
}

StickyArea::StickyPoint StickyCompositeArea::findStickyPoint(QPointF const& pos, QGraphicsItem* item)
{
    QList<QGraphicsItem*> const single{item};
    StickyPoint best{this, QPointF(0, 0), 0, -1};
    qreal nearest = 0;
    for (auto slot = slotAreas.cbegin(); slot != slotAreas.cend(); ++slot)
    {
        if (item && !slot.value()->isAcceptable(single))
            continue;
        QPointF const offered = slot.value()->findStickyPoint(pos, item).point;
        QPointF const d = offered - pos;
        qreal const distance = d.x() * d.x() + d.y() * d.y();
        // Squared distances order as plain ones do: offers 30 below and 20 to the right of `pos`
        // give 900 and 400, and the second wins. An index still at -1 means that no slot has made
        // an offer yet.
        if (best.index < 0 || distance < nearest)
        {
            best = {this, offered, 0, slot.key()};
            nearest = distance;
        }
    }
    return best;
}

StickyArea::StickyPoint StickyCompositeArea::itemPoint(QGraphicsItem* item)
{
    StickyArea* const slot = itemSlot(item);
    return {this, item->scenePos(), 0, slot ? slotIds.value(slot) : 0};
}

QGraphicsItem* StickyCompositeArea::itemAt(StickyPoint const& point)
{
    StickyArea* const slot = slotAreas.value(point.index);
    if (!slot)
        return nullptr;
    return slot->itemAt(slot->findStickyPoint(point.point, nullptr));
}

bool StickyCompositeArea::isAt(StickyPoint const& point, QGraphicsItem const* item) const
{
    StickyArea const* const slot = slotAreas.value(point.index);
    return point.area == this && slot && slot->contains(item) && item->pos() == point.point;
}

void StickyCompositeArea::insertItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    StickyArea* const slot = slotAreas.value(point.index);
    if (!slot)
        return;
    // A composite point does not carry the slot's own index and level, so the slot searches for
    // them again. A placeholder mark stays with the composite; the slot takes the item as an
    // ordinary one.
    slot->insertItem(slot->findStickyPoint(point.point, item), item, false);
    insertIntoList(std::min(point.index, static_cast<int>(items.size())), item);
}

void StickyCompositeArea::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    // Removal comes first, since itemSlot could otherwise find the new slot instead of the old
    // one. The point must name a registered slot, because the insertion does nothing for an
    // unknown one.
    removeItemInternal(item);
    insertItemInternal(point, item);
}

void StickyCompositeArea::removeItemInternal(QGraphicsItem* item)
{
    removeFromList(item);
    if (StickyArea* const slot = itemSlot(item))
        slot->removeItem(item);
}

void StickyCompositeArea::updateLayoutInner(QGraphicsItem*)
{
    if (items.isEmpty())
        return;
    for (StickyArea* slot : qAsConst(slotAreas))
        slot->updateLayout(nullptr);
}
