/*
 * Answers timing questions about the clips of a document and makes a few edits to them. Nearly all
 * of it reads two maps keyed by clip pointer, the timings in clips and the masters in links, and
 * track lists are built afresh from clips on each call. The cut rules build on one another:
 * canSplit tests a time against cutRange, which uses clipsAt to find an overlap at the clip's
 * start. Lookups of a clip without an entry give null, which the cut and speed methods turn into a
 * refusal.
 */
#include "Timeline/Object.h"

#include "Composition/Object.h"
#include "Timeline/Clip.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Timeline {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Timeline::Object")

void swap(Object& first, Object& second)
{
    // The formats are exchanged base by base through a copy, since assigning whole objects would
    // also copy both maps.
    Media::Video const video(first);
    static_cast<Media::Video&>(first) = second;
    static_cast<Media::Video&>(second) = video;
    Media::Audio const audio(first);
    static_cast<Media::Audio&>(first) = second;
    static_cast<Media::Audio&>(second) = audio;
    std::swap(first.composition, second.composition);
    first.clips.swap(second.clips);
    first.links.swap(second.links);
}

Object::TrackList Object::trackTiming(int track) const
{
    TrackList list;
    for (auto const& [clip, timing] : clips)
    {
        // A multimap puts an equal key after those already there, which keeps clips of one start
        // in map order.
        if (timing.track == track)
            list.emplace(timing.timestamp, clip);
    }
    return list;
}

long long Object::trackDuration(TrackList const& timing) const
{
    if (timing.empty())
        return 0;
    // Only clips at the latest start count: with one at 0 lasting 9000 and one at 4000 lasting
    // 1000, the result is 5000. Every clip listed must still be in clips.
    long long const lastStart = timing.rbegin()->first;
    auto const [begin, end] = timing.equal_range(lastStart);
    long long longest = clips.at(begin->second).duration;
    for (auto entry = begin; entry != end; ++entry)
        longest = std::max(longest, clips.at(entry->second).duration);
    return lastStart + longest;
}

std::set<Clip const*> Object::clipsAt(int track, long long time) const
{
    std::set<Clip const*> covering;
    for (auto const& [clip, timing] : clips)
    {
        // The end is exclusive, so of two touching clips only the later covers the joint, and a
        // clip of length 0 covers nothing.
        if (timing.track == track && timing.timestamp <= time && time < timing.timestamp + timing.duration)
            covering.insert(covering.end(), clip);
    }
    return covering;
}

bool Object::canSplit(Clip const* clip, long long offset) const
{
    ClipTiming const* const timing = timingOf(clip);
    if (timing == nullptr)
        return false;
    std::optional<std::pair<long long, long long>> const range = cutRange(clip);
    long long const cut = timing->timestamp + offset;
    return range && range->first <= cut && cut <= range->second;
}

std::optional<std::pair<long long, long long>> Object::cutRange(Clip const* clip) const
{
    ClipTiming const* const timing = timingOf(clip);
    if (timing == nullptr)
        return std::nullopt;
    long long lower = timing->timestamp + Clip::MIN_DURATION;
    if (timing->track == VideoTrack)
    {
        // Two clips covering the start mean this one and a neighbour overlap there. The earlier of
        // their ends closes the overlap: with clips at 0 to 5000 and 4000 to 9000, the second may
        // be cut from 5000 + MIN_DURATION.
        std::set<Clip const*> const overlap = clipsAt(VideoTrack, timing->timestamp);
        if (overlap.size() == 2)
        {
            long long earliestEnd = 0;
            bool first = true;
            for (Clip const* other : overlap)
            {
                ClipTiming const& otherTiming = clips.at(other);
                long long const end = otherTiming.timestamp + otherTiming.duration;
                earliestEnd = first ? end : std::min(earliestEnd, end);
                first = false;
            }
            lower = earliestEnd + Clip::MIN_DURATION;
        }
    }
    long long const upper = timing->timestamp + timing->duration - timing->transitionDuration - Clip::MIN_DURATION;
    // Without overlap or transition, a clip of exactly twice MIN_DURATION leaves a single cut
    // time; a shorter one leaves none.
    if (lower > upper)
        return std::nullopt;
    return std::make_pair(lower, upper);
}

Object& Object::setClipSpeed(Clip const* clip, double speed)
{
    ClipTiming* const timing = timingOf(clip);
    // The negated test also refuses NaN, and neither source length may be 0 because the ratios
    // below divide by them.
    if (timing == nullptr || !(speed > 0) || timing->sourceDuration == 0 || clip->sourceDuration == 0)
        return *this;
    // With a clip source of 10000 and a timed source of 5000 the current speed is 2; asking for 4
    // gives factor 2, and a duration of 8000 becomes 4000.
    double const current = static_cast<double>(clip->sourceDuration) / static_cast<double>(timing->sourceDuration);
    double const factor = speed / current;
    // A huge ratio from a damaged project saturates instead of overflowing.
    auto const rescale = [factor](long long value) {
        double const scaled = static_cast<double>(value) / factor + 0.5;
        // As a double this limit rounds up to 2^63, so values equal to it must saturate too.
        double constexpr limit = static_cast<double>(std::numeric_limits<long long>::max());
        if (scaled >= limit)
            return std::numeric_limits<long long>::max();
        if (scaled <= -limit)
            return std::numeric_limits<long long>::min();
        return static_cast<long long>(scaled);
    };
    timing->sourceDuration = rescale(timing->sourceDuration);
    timing->sourcePosition = rescale(timing->sourcePosition);
    timing->duration = rescale(timing->duration);
    return *this;
}

std::deque<Clip const*> Object::clipHeap(Clip const* clip) const
{
    std::deque<Clip const*> heap;
    std::set<Clip const*> seen{clip};
    std::deque<Clip const*> queue{clip};
    while (!queue.empty())
    {
        Clip const* const master = queue.front();
        queue.pop_front();
        // The links are keyed by the slave, so slaves come in pointer order.
        for (auto const& [slave, link] : links)
        {
            // Only a clip's first insertion queues it, so links that form a loop still end.
            if (link.master == master && seen.insert(slave).second)
                queue.push_back(slave);
        }
        heap.push_back(master);
    }
    return heap;
}

Object& Object::removeClip(Clip const* clip)
{
    // Since clipHeap reads only links, it still finds the slaves of an erased clip.
    clips.erase(clip);
    return *this;
}

ClipTiming const* Object::timingOf(Clip const* clip) const
{
    auto const entry = clips.find(clip);
    return entry == clips.end() ? nullptr : &entry->second;
}

ClipTiming* Object::timingOf(Clip const* clip)
{
    auto const entry = clips.find(clip);
    return entry == clips.end() ? nullptr : &entry->second;
}

Link const* Object::linkOf(Clip const* clip) const
{
    auto const entry = links.find(clip);
    return entry == links.end() ? nullptr : &entry->second;
}

bool sameLinks(Object::Links const& a, Object::Links const& b)
{
    if (a.sharesEntriesWith(b))
        return true;
    // Sizes are compared first because std::equal reads as many entries of b as a holds.
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin(), [](auto const& x, auto const& y) {
        return x.first == y.first && x.second.sameAs(y.second);
    });
}

} // namespace Timeline
