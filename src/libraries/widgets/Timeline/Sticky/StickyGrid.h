#pragma once

#include "Timeline/Sticky/StickyListArea.h"
#include "Timeline/Sticky/StickyPackedLayout.h"

#include <QSizeF>

// An area that lays its items out in rows wrapping at the available width, like words in a
// paragraph. A drop lands at the index of the item nearest to the pointer; a starting drag
// piles its items into a small stack. After placeholder changes alone a layout places only the
// stretch they disturbed (StickyPackedLayout says when that holds), and while nothing changed
// since a layout the nearest item is searched among the places it gave.
class StickyGrid : public StickyListArea
{
    Q_OBJECT

public:
    explicit StickyGrid(QObject* parent = nullptr);

    // The origin or the position of the nearest item (Manhattan distance); the origin wins a
    // tie, and an earlier item a tie with a later one.
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item) override;
    // The same, asked where the group's top-left corner would be.
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item, QList<QGraphicsItem*> const& items) override;
    QGraphicsItem* itemAt(StickyPoint const& point) override;
    // The items stand in list order from the point's index on.
    void insertItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& items) override;
    // Piles the dragged items up and to the right of the lead, at most five offsets deep.
    void alignItems(QGraphicsItem* lead, QList<QGraphicsItem*>& items) const override;
    // The configured width where rows wrap, not a measurement.
    qreal width() const override;

    // Stores the available size and lays out, unless it did not change.
    void setSize(QSizeF const& size);
    void setSpacing(QPointF const& spacing);
    // The size of the union of the items' rectangles; (-1, -1) when empty.
    QSizeF size() const;
    // Reorders the items to follow `order` (items not in it first) and lays out.
    void sortItems(QList<QGraphicsItem*> const& order);

protected:
    void insertItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void moveItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void removeItemInternal(QGraphicsItem* item) override;
    void updateLayoutInner(QGraphicsItem* item) override;

    QSizeF availableSize = QSizeF(-1, -1);
    // Between neighbours in a row (x) and between rows (y).
    QPointF spacing;

private:
    // Where the layout stands before an item, from the origin, with the height of the row so
    // far, and where it put the item (which takes no part in comparisons).
    struct Cursor
    {
        qreal x = 0;
        qreal y = 0;
        qreal rowHeight = 0;
        QPointF place;

        bool operator==(Cursor const& other) const;
    };

    QPointF itemPosition(int index) const;

    StickyPackedLayout<Cursor> layout;
};
