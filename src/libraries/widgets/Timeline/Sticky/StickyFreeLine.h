#pragma once

#include "Timeline/Sticky/StickyArea.h"

// A one-line area whose items keep the horizontal positions they are given, never left of the
// origin, on the line through the origin; they may overlap or leave gaps. The list is kept in
// scene x order.
class StickyFreeLine : public StickyArea
{
    Q_OBJECT

public:
    explicit StickyFreeLine(QObject* parent = nullptr);

    bool contains(QGraphicsItem const* item) const override;
    Iterator begin() override;
    Iterator end() override;
    ConstIterator begin() const override;
    ConstIterator end() const override;
    using StickyArea::findStickyPoint;
    // At the pointer's x on the origin's line, before the first item at or right of it.
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item) override;
    StickyPoint itemPoint(QGraphicsItem* item) override;
    QGraphicsItem* itemAt(StickyPoint const& point) override;

protected:
    void insertItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void moveItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void removeItemInternal(QGraphicsItem* item) override;
    void updateLayoutInner(QGraphicsItem* item) override;

    // Restores the x order after positions changed.
    void sortItems();
    // Pulls every item left of the origin to the origin's x.
    void keepRightOfOrigin();

    QList<QGraphicsItem*> items;
};
