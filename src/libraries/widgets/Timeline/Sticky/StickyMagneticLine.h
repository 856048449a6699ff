#pragma once

#include "Timeline/Sticky/StickyListArea.h"
#include "Timeline/Sticky/StickyPackedLayout.h"

#include <vector>

// A one-line area that packs its items end to end from the origin without gaps, in list order,
// each taking the room its duration gives it. A dragged item can only land in a gap between
// two items (or at either end). Durations are not negative.
//
// A drag moves a placeholder through lines of thousands of items, so the line keeps what its
// last layout found: after placeholder changes alone a layout places only the stretch they
// disturbed (StickyPackedLayout says when that holds), and the gaps are searched in a list made
// once for the real items. An item appended at the end adds its gap to that list, a move to
// where the item is already changes nothing, and a move elsewhere lays out and sums again only
// the stretch between its two places, so that a line filled or placed again in order finds
// every gap at once, and a change that swaps two clips of thousands looks at those two. Whoever
// changes an item's room outside a layout says so (itemsResized).
class StickyMagneticLine : public StickyListArea
{
    Q_OBJECT

public:
    explicit StickyMagneticLine(QObject* parent = nullptr);

    // The gap at or before the pointer's x, counted among the real items only: placeholders take
    // room in the layout but add no gap.
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item) override;
    // The same, asked where the group's left edge would be.
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item, QList<QGraphicsItem*> const& items) override;
    QGraphicsItem* itemAt(StickyPoint const& point) override;
    // Enters the items one after the other from the point, each where the point's area puts it.
    void insertItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& items) override;
    // Makes the dragged group one gapless run around the lead, which stays where it is.
    void alignItems(QGraphicsItem* lead, QList<QGraphicsItem*>& items) const override;
    // Where the line ends: the origin's x plus every item's duration, placeholders included.
    qreal width() const override;
    // The horizontal room an item takes: its bounding rectangle's width.
    virtual qreal itemDuration(QGraphicsItem* item) const;
    // An item's room changed since the last layout: where the gaps lie is found again.
    void itemsResized();

protected:
    void insertItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void moveItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void removeItemInternal(QGraphicsItem* item) override;
    void updateLayoutInner(QGraphicsItem* item) override;

private:
    std::vector<qreal> const& boundaries() const;
    void listChanged(bool placeholder);
    void reorderGaps(int first, int last);

    // Where each index started at the last layout, from the origin's x.
    StickyPackedLayout<qreal> layout;
    // The gaps from the origin's x, ascending without repeats; empty until needed again.
    mutable std::vector<qreal> gaps;
    // The place in `gaps` that the last search found; GUI thread, like the line.
    mutable std::size_t lastGap = 0;
};
