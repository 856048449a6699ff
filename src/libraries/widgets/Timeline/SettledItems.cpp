/*
 * Holds the parts of SettledItems that are not templates; a tape's revision is read here, where
 * StickyArea is complete.
 */
#include "Timeline/SettledItems.h"

#include "Timeline/Sticky/StickyArea.h"

void SettledItems::disturb(Timeline::Clip const* clip)
{
    disturbed.insert(clip);
}

void SettledItems::clear()
{
    disturbed.clear();
    recorded.clear();
    steady.clear();
}

quint64 SettledItems::revisionOf(StickyArea const* tape)
{
    return tape->revision();
}
