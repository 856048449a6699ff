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

// The part's beats inside its used part, moved to start at `timestamp` on the timeline.
void addPlacedMusicBeats(BuildPlan::MusicPart const& part, long long timestamp, std::set<long long>& merged)
{
    long long const from = part.startPosition * 1000;
    long long const to = part.endPosition * 1000;
    for (auto beat = part.beats.lower_bound(from); beat != part.beats.end() && beat->first < to; ++beat)
        merged.insert(beat->first - from + timestamp * 1000);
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
    std::set<long long> merged{0};
    std::set<long long> cuts;
    long long position = 0;
    bool passAddedPoints = true;
    while (cuts.size() < needed && passAddedPoints)
    {
        std::size_t const before = cuts.size();
        for (std::size_t index = 0; index < parts.size() && cuts.size() < needed; ++index)
        {
            MusicPart const& part = parts[index];
            if (musicPartLength(part) <= 0)
                continue;
            if (part.hasBeats)
            {
                addPlacedMusicBeats(part, position, merged);
                cuts = keepSpacedBeats(merged, slideMinDuration * 1000);
            }
            layout.music.push_back({static_cast<int>(index), position, musicPartLength(part)});
            position += musicPartLength(part);
        }
        passAddedPoints = cuts.size() > before;
    }
    if (cuts.empty())
        cuts.insert(0);
    while (cuts.size() < needed)
        cuts.insert(*cuts.rbegin() + slideDefaultDuration);
    layout.cutPoints.assign(cuts.begin(), std::next(cuts.begin(), static_cast<long>(needed)));
    return layout;
}

std::set<long long> BuildPlan::keepSpacedBeats(std::set<long long> const& times, long long gap)
{
    std::set<long long> kept;
    auto point = times.begin();
    while (point != times.end())
    {
        kept.insert(*point / 1000);
        auto const next = times.lower_bound(*point + gap);
        if (next == times.end())
        {
            for (auto rest = std::next(point); rest != times.end(); ++rest)
                kept.insert(*rest / 1000);
            break;
        }
        point = next;
    }
    return kept;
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
