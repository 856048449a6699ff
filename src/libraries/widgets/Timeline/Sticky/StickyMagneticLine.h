#pragma once

#include "Timeline/Sticky/StickyArea.h"
#include "Timeline/Sticky/StickyLayoutChanges.h"

#include <vector>

// A one-line area that packs its items end to end from the origin without gaps, in list order,
// each taking the room its duration gives it. A dragged item can only land in a gap between
// two items (or at either end). Durations are not negative.
//
// A drag moves a placeholder through lines of thousands of items, so the line keeps what its
// last layout found: after placeholder changes alone a layout places only the stretch they
// disturbed (StickyLayoutChanges says when that holds), and the gaps are searched in a list
// made once for the real items.
class StickyMagneticLine : public StickyArea
{
    Q_OBJECT

public:
    explicit StickyMagneticLine(QObject* parent = nullptr);

    bool contains(QGraphicsItem const* item) const override;
    Iterator begin() override;
    Iterator end() override;
    ConstIterator begin() const override;
    ConstIterator end() const override;
    // The gap at or before the pointer's x, counted among the real items only: placeholders take
    // room in the layout but add no gap.
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item) override;
    // The same, asked where the group's left edge would be.
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item, QList<QGraphicsItem*> const& items) override;
    StickyPoint itemPoint(QGraphicsItem* item) override;
    QGraphicsItem* itemAt(StickyPoint const& point) override;
    // Enters the items one after the other from the point, each where the point's area puts it.
    void insertItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& items) override;
    // Makes the dragged group one gapless run around the lead, which stays where it is.
    void alignItems(QGraphicsItem* lead, QList<QGraphicsItem*>& items) const override;
    // Where the line ends: the origin's x plus every item's duration, placeholders included.
    qreal width() const override;
    // The horizontal room an item takes: its bounding rectangle's width.
    virtual qreal itemDuration(QGraphicsItem* item) const;

protected:
    void insertItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void moveItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void removeItemInternal(QGraphicsItem* item) override;
    void updateLayoutInner(QGraphicsItem* item) override;

    // In layout order, left to right; only inserts at an index and moves change the order.
    QList<QGraphicsItem*> items;

private:
    void layOut(int start, bool partial);
    std::vector<qreal> const& boundaries();

    StickyLayoutChanges changes;
    // Where each index started at the last layout, from the origin's x, and where the line
    // ended; kept in step with the list between layouts.
    std::vector<qreal> laidOut;
    // The gaps from the origin's x, ascending without repeats; empty until needed again.
    std::vector<qreal> gaps;
};
