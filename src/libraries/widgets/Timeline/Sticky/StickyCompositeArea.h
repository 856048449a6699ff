#pragma once

#include "Timeline/Sticky/StickyListArea.h"

#include <QMap>

// An area made of other areas, its slots, each carried by a root item. The composite places
// nothing itself: it routes every item to one slot, lets the slot lay it out, and answers for
// the whole group as one drop target. Its list holds every item of every slot. Its points carry the slot identifier in `index`. It owns
// neither its slots nor their roots.
class StickyCompositeArea : public StickyListArea
{
    Q_OBJECT

public:
    explicit StickyCompositeArea(QObject* parent = nullptr);

    // Registers the slot under the greatest identifier + 1, or 0 for the first.
    void addStickySlot(StickyArea* slot, QGraphicsItem* root);
    // Forgets the slot; its items stay in it and in the composite.
    void removeStickySlot(StickyArea* slot);
    // The first slot, in identifier order, holding the item; null when none does.
    StickyArea* itemSlot(QGraphicsItem* item) const;
    QGraphicsItem* rootOf(QGraphicsItem* item) const;

    // Single items that at least one slot takes.
    bool isAcceptable(QList<QGraphicsItem*> const& items) const override;
    using StickyArea::findStickyPoint;
    // The nearest point any accepting slot offers; the lower identifier wins a tie.
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item) override;
    StickyPoint itemPoint(QGraphicsItem* item) override;
    QGraphicsItem* itemAt(StickyPoint const& point) override;
    // In the point's slot, at the place the slot offers.
    bool isAt(StickyPoint const& point, QGraphicsItem const* item) const override;

protected:
    void insertItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    // Takes the item out of its slot and puts it into the point's: how an item changes slots.
    void moveItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void removeItemInternal(QGraphicsItem* item) override;
    void updateLayoutInner(QGraphicsItem* item) override;

    QMap<int, StickyArea*> slotAreas;
    QMap<StickyArea*, int> slotIds;
    QMap<int, QGraphicsItem*> slotRoots;
};
