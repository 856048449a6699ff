#pragma once

#include <algorithm>
#include <limits>
#include <vector>

// What an area that packs its items one after the other (a magnetic line, a grid) knows of its
// last layout, so that a layout after nothing but placeholder changes places only the stretch
// they disturbed: the state of the layout walk before each index and after the last, kept in
// step with the list, and what changed since.
//
// Anything but a placeholder change or a reorder asks for a whole layout: a real item inserted,
// moved without saying that no size changed, or removed, a setting of the area changed, a layout
// naming an item, or a layout asked for without any recorded change (then something outside the
// list changed, such as the size of an item). An item's size may therefore change only before a
// layout is asked for, never between a placeholder change or a reorder and the layout after it;
// the drag controller never resizes items.
template <class State>
class StickyPackedLayout
{
public:
    // Called after the list changed at the index; `count` is the list's new length.
    void inserted(int index, bool placeholder, int count)
    {
        if (!placeholder || static_cast<int>(states.size()) != count)
            return changed();
        states.insert(states.begin() + index, states[index]);
        disturb(index, std::numeric_limits<int>::max());
    }

    // The next item starts where the removed one did.
    void removed(int index, bool placeholder, int count)
    {
        if (!placeholder || static_cast<int>(states.size()) != count + 2)
            return changed();
        states.erase(states.begin() + index + 1);
        disturb(index, std::numeric_limits<int>::max());
    }

    void moved(int from, int to, bool placeholder)
    {
        if (!placeholder)
            return changed();
        disturb(std::min(from, to), std::max(from, to));
    }

    // A real item moved within a list of `count` items whose sizes did not change: the items
    // outside the stretch between the two indexes keep their places.
    void reordered(int from, int to, int count)
    {
        if (static_cast<int>(states.size()) != count + 1)
            return changed();
        disturb(std::min(from, to), std::max(from, to));
    }

    void changed()
    {
        whole = true;
    }

    // Whether nothing changed since the last layout: every item stands where it put it.
    bool clean() const
    {
        return !whole && first < 0;
    }

    // Starts a layout of `count` items and gives the index it starts at: 0 for a whole one.
    int start(bool wholeAsked, int count)
    {
        walkIsPartial = !wholeAsked && !whole && first >= 0;
        if (walkIsPartial)
            return first;
        states.assign(count + 1, State());
        return 0;
    }

    // Whether the layout started last places only a disturbed stretch.
    bool partial() const
    {
        return walkIsPartial;
    }

    State const& before(int index) const
    {
        return states[index];
    }

    // Whether a partial walk may stop at the index: past the reordered stretch, an item whose
    // state is the one it had stands where it belongs, and so does every later one.
    bool settled(int index, State const& state) const
    {
        return walkIsPartial && index > last && state == states[index];
    }

    void record(int index, State const& state)
    {
        states[index] = state;
    }

    void finished()
    {
        whole = false;
        first = -1;
        last = -1;
    }

private:
    void disturb(int from, int to)
    {
        first = first < 0 ? from : std::min(first, from);
        last = std::max(last, to);
    }

    std::vector<State> states;
    bool whole = true;
    bool walkIsPartial = false;
    int first = -1;
    int last = -1;
};
