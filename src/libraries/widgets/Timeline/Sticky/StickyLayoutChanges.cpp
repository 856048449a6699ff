/*
 * Gathers placeholder changes into one index range that widens until laidOut() empties it; a first
 * of -1 stands for no range, and the whole flag overrides it.
 */
#include "Timeline/Sticky/StickyLayoutChanges.h"

#include <algorithm>
#include <limits>

void StickyLayoutChanges::placeholderInsertedOrRemoved(int index)
{
    placeholderMoved(index, std::numeric_limits<int>::max());
}

void StickyLayoutChanges::placeholderMoved(int from, int to)
{
    int const low = std::min(from, to);
    int const high = std::max(from, to);
    // Moves from 5 to 2 and then from 4 to 7 give 2..5 and then 2..7.
    first = first < 0 ? low : std::min(first, low);
    last = std::max(last, high);
}

void StickyLayoutChanges::itemChanged()
{
    whole = true;
}

void StickyLayoutChanges::laidOut()
{
    whole = false;
    first = -1;
    last = -1;
}

bool StickyLayoutChanges::partial() const
{
    return !whole && first >= 0;
}

bool StickyLayoutChanges::clean() const
{
    return !whole && first < 0;
}

int StickyLayoutChanges::from() const
{
    return first;
}

int StickyLayoutChanges::to() const
{
    return last;
}
