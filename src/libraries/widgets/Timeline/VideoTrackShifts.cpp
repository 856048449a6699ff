#include "Timeline/VideoTrackShifts.h"

#include "Timeline/Object.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>

VideoTrackShifts::VideoTrackShifts(Timeline::Object const* document, KeptOrder<Timeline::Clip const*>* keptOrder)
{
    if (!document)
        return;
    // Each video clip, its start and its place in the document.
    std::vector<Timeline::Clip const*> clips;
    std::vector<long long> times;
    std::vector<std::uint32_t> places;
    std::uint32_t place = 0;
    for (auto const& [clip, timing] : document->clips)
    {
        if (timing.track == Timeline::VideoTrack)
        {
            clips.push_back(clip);
            times.push_back(timing.timestamp);
            places.push_back(place);
        }
        ++place;
    }
    KeptOrder<Timeline::Clip const*> freshOrder;
    std::vector<std::uint32_t> const& order =
        (keptOrder ? *keptOrder : freshOrder).sort(clips, times, std::less<long long>());
    starts.reserve(order.size());
    videoClipShifts.assign(document->clips.size(), 0);
    // The clips that start together all take the shift of the last clip before them.
    long long shiftBefore = 0;
    for (std::uint32_t const video : order)
    {
        long long const time = times[video];
        if (!starts.empty() && starts.back().first < time)
            shiftBefore = starts.back().second;
        videoClipShifts[places[video]] = shiftBefore;
        starts.emplace_back(time, std::next(document->clips.cbegin(), places[video])->second.transitionDuration);
    }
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

long long VideoTrackShifts::shiftOfVideoClip(std::size_t place) const
{
    return place < videoClipShifts.size() ? videoClipShifts[place] : 0;
}
