#include "Timeline/VideoTrackShifts.h"

#include "Timeline/RunSort.h"

#include "Timeline/Object.h"

#include <algorithm>

VideoTrackShifts::VideoTrackShifts(Timeline::Object const* document)
{
    if (!document)
        return;
    starts.reserve(document->clips.size());
    for (auto const& entry : document->clips)
    {
        Timeline::ClipTiming const& timing = entry.second;
        if (timing.track == Timeline::VideoTrack)
            starts.emplace_back(timing.timestamp, timing.transitionDuration);
    }
    sortRuns(starts.begin(), starts.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
}

// Clips placed in timeline order ask for one start after another: the place found last, and the
// one after it, are tried before the list is halved.
long long VideoTrackShifts::shiftAt(long long start) const
{
    // Whether the first start at or after `start` is at the place.
    auto const firstNotBefore = [this, start](std::size_t place) {
        return place <= starts.size() && (place == 0 || starts[place - 1].first < start)
               && (place == starts.size() || !(starts[place].first < start));
    };
    std::size_t next = lastFound;
    if (!firstNotBefore(next) && !firstNotBefore(++next))
    {
        next = static_cast<std::size_t>(
            std::lower_bound(starts.cbegin(), starts.cend(), start,
                             [](auto const& entry, long long time) { return entry.first < time; })
            - starts.cbegin());
    }
    lastFound = next;
    return next == 0 ? 0 : starts[next - 1].second;
}
