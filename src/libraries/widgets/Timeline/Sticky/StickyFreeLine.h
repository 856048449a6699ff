#pragma once

#include "Timeline/Sticky/StickyListArea.h"

#include <utility>
#include <vector>

// A one-line area whose items keep the horizontal positions they are given, never left of the
// origin, on the line through the origin; they may overlap or leave gaps. The list is kept in
// scene x order; while the line is frozen, from its next layout on.
class StickyFreeLine : public StickyListArea
{
    Q_OBJECT

public:
    explicit StickyFreeLine(QObject* parent = nullptr);

    using StickyArea::findStickyPoint;
    // At the pointer's x on the origin's line, before the first item at or right of it.
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item) override;
    QGraphicsItem* itemAt(StickyPoint const& point) override;
    // At the point's position and on its level.
    bool isAt(StickyPoint const& point, QGraphicsItem const* item) const override;
    // On the origin's line at x; the line has no levels.
    bool standsAt(qreal x, int level, QGraphicsItem const* item) const override;

protected:
    void insertItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void moveItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void removeItemInternal(QGraphicsItem* item) override;
    void updateLayoutInner(QGraphicsItem* item) override;

    // Restores the x order after positions changed, and gives the least x (infinity for none).
    qreal sortItems();
    // Pulls every item left of the origin to the origin's x.
    void keepRightOfOrigin();

private:
    // Each item's scene x beside it, for sortItems only; GUI thread, like the line.
    std::vector<std::pair<qreal, QGraphicsItem*>> keyed;
};
