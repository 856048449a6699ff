#pragma once

#include "Timeline/Sticky/StickyArea.h"

// The part that the areas keeping their items in one list of their own share: the list, its
// iteration and the point an item occupies (its scene position and list index). The list
// changes its members only through insertIntoList and removeFromList, which keep the set that
// answers contains at once however long the list grows.
class StickyListArea : public StickyArea
{
    Q_OBJECT

public:
    explicit StickyListArea(QObject* parent = nullptr);

    bool contains(QGraphicsItem const* item) const override;
    Iterator begin() override;
    Iterator end() override;
    ConstIterator begin() const override;
    ConstIterator end() const override;
    StickyPoint itemPoint(QGraphicsItem* item) override;

protected:
    // Where an insertion at the index goes: the index within the list, the end otherwise.
    int insertionIndex(int index) const;
    // The item at the index clamped to the list; null for an empty list.
    QGraphicsItem* clampedItemAt(int index) const;
    // Where a group's search for `lead` at `pos` looks: at the group's top-left corner.
    static QPointF groupSearchPoint(QPointF const& pos, QGraphicsItem* lead, QList<QGraphicsItem*> const& group);
    void insertIntoList(int index, QGraphicsItem* item);
    void removeFromList(QGraphicsItem* item);

    // In the area's order; reordered in place, its members changed only by the two calls above.
    QList<QGraphicsItem*> items;

private:
    QSet<QGraphicsItem const*> members;
};
