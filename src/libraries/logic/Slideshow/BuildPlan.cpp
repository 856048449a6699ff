#include "Slideshow/BuildPlan.h"

#include <algorithm>
#include <cstddef>

namespace Slideshow {

namespace {

long long musicPartLength(BuildPlan::MusicPart const& part)
{
    return part.endPosition - part.startPosition;
}

bool anyMusicPartPlays(std::vector<BuildPlan::MusicPart> const& parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [](BuildPlan::MusicPart const& part) { return musicPartLength(part) > 0; });
}

// The greedy choice of keepSpacedBeats over beat times (µs) that come in ascending order, kept
// up to date as they come: from the first time, each kept time is followed by the first time at
// least `gap` later; the times after the last kept one wait, and the next kept time drops them.
class SpacedCuts
{
public:
    explicit SpacedCuts(long long gap) : gap(gap) {}

    bool empty() const { return points.empty(); }
    std::size_t size() const { return points.size(); }
    // In milliseconds; times in one millisecond are one point.
    std::set<long long> const& cutPoints() const { return points; }

    // False for a time that is not after the last one added.
    bool add(long long time)
    {
        if (added && time <= lastAdded)
            return false;
        added = true;
        lastAdded = time;
        if (!points.empty() && time < lastKept + gap)
        {
            points.insert(time / 1000);
            waiting.push_back(time / 1000);
            return true;
        }
        for (long long const dropped : waiting)
        {
            if (dropped != lastKept / 1000)
                points.erase(dropped);
        }
        waiting.clear();
        lastKept = time;
        points.insert(time / 1000);
        return true;
    }

private:
    long long const gap;
    bool added = false;
    long long lastAdded = 0;
    long long lastKept = 0;
    std::vector<long long> waiting;
    std::set<long long> points;
};

// Adds the part's beats inside its used part, moved to start at `timestamp` on the timeline;
// false when it has none there.
bool addPlacedMusicBeats(BuildPlan::MusicPart const& part, long long timestamp, SpacedCuts& cuts)
{
    long long const from = part.startPosition * 1000;
    long long const to = part.endPosition * 1000;
    bool addedAny = false;
    for (auto beat = part.beats.lower_bound(from); beat != part.beats.end() && beat->first < to; ++beat)
        addedAny = cuts.add(beat->first - from + timestamp * 1000) || addedAny;
    return addedAny;
}

} // namespace

std::vector<long long> BuildPlan::slideLengths(std::vector<bool> const& withTransition, long long slideDefaultDuration,
                                               long long transitionMaxDuration)
{
    std::vector<long long> lengths;
    lengths.reserve(withTransition.size());
    for (bool const transition : withTransition)
    {
        long long const overlap = transition ? transitionMaxDuration : 0;
        lengths.push_back(slideDefaultDuration + (lengths.empty() ? overlap / 2 : overlap));
    }
    return lengths;
}

std::vector<BuildPlan::MusicClip> BuildPlan::musicUnderSlides(std::vector<MusicPart> const& parts, long long videoEnd,
                                                              long long minDuration)
{
    std::vector<MusicClip> clips;
    if (videoEnd <= 0 || !anyMusicPartPlays(parts))
        return clips;
    long long position = 0;
    while (position < videoEnd)
    {
        for (std::size_t index = 0; index < parts.size() && position < videoEnd; ++index)
        {
            long long const length = musicPartLength(parts[index]);
            if (length <= 0)
                continue;
            clips.push_back({static_cast<int>(index), position, length});
            position += length;
        }
    }
    MusicClip& last = clips.back();
    last.duration = std::max(minDuration, std::min(last.duration, videoEnd - last.timestamp));
    return clips;
}

BuildPlan::BeatLayout BuildPlan::beatLayout(std::vector<MusicPart> const& parts, int slideCount,
                                            long long slideMinDuration, long long slideDefaultDuration)
{
    std::size_t const needed = static_cast<std::size_t>(std::max(slideCount, 0)) + 1;
    BeatLayout layout;
    SpacedCuts cuts(slideMinDuration * 1000);
    long long position = 0;
    // Every pass that brings beats brings them later than all before, so the points grow until
    // there are enough; a pass without any ends the repetition.
    bool passAddedBeats = anyMusicPartPlays(parts);
    while (cuts.size() < needed && passAddedBeats)
    {
        passAddedBeats = false;
        for (std::size_t index = 0; index < parts.size() && cuts.size() < needed; ++index)
        {
            MusicPart const& part = parts[index];
            if (musicPartLength(part) <= 0)
                continue;
            if (part.hasBeats)
            {
                if (cuts.empty())
                    cuts.add(0);
                passAddedBeats = addPlacedMusicBeats(part, position, cuts) || passAddedBeats;
            }
            layout.music.push_back({static_cast<int>(index), position, musicPartLength(part)});
            position += musicPartLength(part);
        }
    }
    std::set<long long> points = cuts.cutPoints();
    if (points.empty())
        points.insert(0);
    while (points.size() < needed)
        points.insert(*points.rbegin() + slideDefaultDuration);
    layout.cutPoints.assign(points.begin(), std::next(points.begin(), static_cast<long>(needed)));
    return layout;
}

void BuildPlan::continueMusic(std::vector<MusicClip>& music, std::vector<MusicPart> const& parts, long long videoEnd)
{
    if (!anyMusicPartPlays(parts))
        return;
    std::size_t index = music.empty() ? 0 : static_cast<std::size_t>(music.back().part) + 1;
    long long position = music.empty() ? 0 : music.back().timestamp + music.back().duration;
    for (; position < videoEnd; ++index)
    {
        MusicPart const& part = parts[index % parts.size()];
        if (musicPartLength(part) <= 0)
            continue;
        music.push_back({static_cast<int>(index % parts.size()), position, musicPartLength(part)});
        position += musicPartLength(part);
    }
}

std::set<long long> BuildPlan::keepSpacedBeats(std::set<long long> const& times, long long gap)
{
    SpacedCuts cuts(gap);
    for (long long const time : times)
        cuts.add(time);
    return cuts.cutPoints();
}

long long BuildPlan::beatTransitionDuration(std::vector<long long> const& cutPoints, long long transitionMaxDuration,
                                            bool withTransitions)
{
    if (!withTransitions || cutPoints.size() < 2)
        return 0;
    long long shortest = cutPoints[1] - cutPoints[0];
    for (std::size_t index = 2; index < cutPoints.size(); ++index)
        shortest = std::min(shortest, cutPoints[index] - cutPoints[index - 1]);
    return std::min(static_cast<long long>(0.25 * static_cast<double>(shortest)), transitionMaxDuration);
}

} // namespace Slideshow
