/*
 * Strict orders for sorting clips, by track, level and start or by start alone.
 */
#include "Timeline/ClipOrder.h"

#include "Timeline/Object.h"

#include <tuple>

bool ClipTimingOrder::operator()(Timeline::ClipTiming const& a, Timeline::ClipTiming const& b) const
{
    // The start counts last: on one track, level 0 at 5000 ms precedes level 1 at 1000 ms.
    return std::tie(a.track, a.trackLevel, a.timestamp) < std::tie(b.track, b.trackLevel, b.timestamp);
}

bool ClipTimestampOrder::operator()(Timeline::ClipTiming const& a, Timeline::ClipTiming const& b) const
{
    return a.timestamp < b.timestamp;
}

ClipOrder::ClipOrder(Timeline::Object const* timeline)
    : document(timeline)
{
}

bool ClipOrder::operator()(Timeline::Clip const* a, Timeline::Clip const* b) const
{
    // Needs a non-null document that holds both clips.
    return ClipTimingOrder()(document->clips.at(a), document->clips.at(b));
}
