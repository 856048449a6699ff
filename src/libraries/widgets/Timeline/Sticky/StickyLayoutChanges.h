#pragma once

// What changed in the list of an area that packs its items one after the other, since its last
// layout, so that a layout after nothing but placeholder changes re-lays out only the stretch
// they disturbed. Anything else asks for a whole layout: a real item inserted, moved or
// removed, a setting of the area changed, or a layout asked for without any recorded change
// (then something outside the list changed, such as the size of an item). An item's size may
// therefore change only before a layout is asked for, never between a placeholder change and
// the layout that follows it; the drag controller never resizes items.
class StickyLayoutChanges
{
public:
    // A placeholder entered or left the list at the index: everything after it shifts.
    void placeholderInsertedOrRemoved(int index);
    void placeholderMoved(int from, int to);
    void itemChanged();
    void laidOut();

    // Whether only placeholders changed since the last layout.
    bool partial() const;
    // Whether nothing changed since the last layout: every item stands where it put it.
    bool clean() const;
    // The first index a partial layout must place.
    int from() const;
    // The last index a placeholder change reordered; beyond it the items stand in their old
    // order and a layout may stop where it finds them in their old places.
    int to() const;

private:
    bool whole = true;
    int first = -1;
    int last = -1;
};
