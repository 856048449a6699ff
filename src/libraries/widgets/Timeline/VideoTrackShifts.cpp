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

long long VideoTrackShifts::shiftAt(long long start) const
{
    auto const next = std::lower_bound(starts.cbegin(), starts.cend(), start,
                                       [](auto const& entry, long long time) { return entry.first < time; });
    return next == starts.cbegin() ? 0 : std::prev(next)->second;
}
