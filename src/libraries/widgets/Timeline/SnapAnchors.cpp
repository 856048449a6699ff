/*
 * Collects snap times per track and finds the nearest one to a given time. rebuild() gathers clip
 * times first, then beats and the play head for the tracks noted on the way, and finally sorts
 * each list and drops duplicates. The searches rely on that order and read an empty list as no
 * anchors.
 */
#include "Timeline/SnapAnchors.h"

#include "Timeline/RunSort.h"

#include "Timeline/ClipTiming.h"
#include "Timeline/Object.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace {

// The times of one clip that the kinds select.
void addClipAnchors(std::vector<long long>& into, Timeline::ClipTiming const& timing, int flags)
{
    // A clip at 1000 lasting 5000 with a transition of 500 ends at 6000, and its transition starts
    // at 5500.
    long long const end = timing.timestamp + timing.duration;
    long long const transitionStart = end - timing.transitionDuration;
    if (flags & (SnapAnchors::Starts | SnapAnchors::StartsAndTransitionStarts))
        into.push_back(timing.timestamp);
    if (flags & SnapAnchors::Ends)
        into.push_back(end);
    if (flags & (SnapAnchors::TransitionStarts | SnapAnchors::StartsAndTransitionStarts))
        into.push_back(transitionStart);
}

unsigned long long distance(long long a, long long b)
{
    // Subtracting as unsigned gives the exact distance even where the signed difference would
    // overflow.
    return a < b ? static_cast<unsigned long long>(b) - static_cast<unsigned long long>(a)
                 : static_cast<unsigned long long>(a) - static_cast<unsigned long long>(b);
}

} // namespace

void SnapAnchors::clear()
{
    anchors.clear();
}

// The times are gathered as they come and put in order once at the end.
void SnapAnchors::rebuild(Timeline::Object const& document, int flags, Exclusion const& exclusion, Skip const& skip,
                          std::map<long long, bool> const* beats, std::optional<long long> playHead)
{
    // Only the lists are emptied; their entries and capacity stay for reuse.
    for (auto& entry : anchors)
        entry.second.clear();
    std::set<int> anchored = exclusion.anchoredTracks;
    // Clips made one after another mostly come in runs of one track: a track's list is looked
    // up, and the track noted, where a run starts.
    std::vector<long long>* times = nullptr;
    int timesTrack = 0;
    for (auto const& [clip, timing] : document.clips)
    {
        if (exclusion.clips.count(clip) != 0 || (skip && skip(clip)))
            continue;
        // The null check covers the first clip, whose track may equal the initial 0. The pointer
        // stays valid as tracks are added, since std::map does not move its elements.
        if (!times || timing.track != timesTrack)
        {
            anchored.insert(timing.track);
            times = &anchors[timing.track];
            timesTrack = timing.track;
        }
        addClipAnchors(*times, timing, flags);
    }
    if ((flags & Beats) && beats)
    {
        for (int track : anchored)
        {
            std::vector<long long>& times = anchors[track];
            for (auto const& beat : *beats)
                times.push_back(beat.first);
        }
    }
    if ((flags & PlayHead) && playHead)
    {
        // Added after the beats, so this alone does not bring beats to the video track.
        anchored.insert(Timeline::VideoTrack);
        for (int track : anchored)
            anchors[track].push_back(*playHead);
    }
    for (auto& entry : anchors)
    {
        std::vector<long long>& times = entry.second;
        // std::unique drops only neighbouring duplicates, so sorting comes first.
        sortRuns(times.begin(), times.end(), std::less<long long>());
        times.erase(std::unique(times.begin(), times.end()), times.end());
    }
}

long long SnapAnchors::nearestOn(int track, long long time) const
{
    std::vector<long long> const* const times = anchorsOf(track);
    if (!times)
        return time;
    auto const after = std::lower_bound(times->begin(), times->end(), time);
    if (after == times->begin())
        return *after;
    long long const before = *std::prev(after);
    if (after == times->end())
        return before;
    // With anchors 100 and 200, a time of 150 is 50 from both, and the strict comparison keeps
    // 100.
    return distance(*after, time) < distance(before, time) ? *after : before;
}

long long SnapAnchors::nearest(int track, long long time) const
{
    long long const own = nearestOn(track, time);
    long long const video = nearestOn(Timeline::VideoTrack, time);
    // A track without anchors answers `time` itself and yields to the other. For 150, an own
    // anchor at 140 beats a video anchor at 165 but loses the tie to one at 160.
    bool const ownWins = own != time && (video == time || distance(own, time) < distance(video, time));
    return ownWins ? own : video;
}

std::vector<long long> const* SnapAnchors::anchorsOf(int track) const
{
    auto const entry = anchors.find(track);
    return entry == anchors.end() || entry->second.empty() ? nullptr : &entry->second;
}
