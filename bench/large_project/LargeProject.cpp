/*
 * Retimes a timeline in one pass over its video track, and counts the clips of a track. The layout
 * carries a running start time from clip to clip and moves the sounds linked to a clip along with
 * it. Where that time ends is the project's length.
 */
#include "LargeProject.h"

#include "LargeMedia.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"

#include <algorithm>
#include <map>

namespace Bench {

LargeProjectLayout::LargeProjectLayout()
    : Message::Details::Agent("LargeProjectLayout")
{
}

long long LargeProjectLayout::layOut(Timeline::Object const* timeline, long long photoMs)
{
    ObjectViewBase::SetterChain chain(*this, timeline);
    Timeline::Object& content = *chain;
    // The project's frame is that of its clips: 1080p at 30 frames per second.
    Media::Video& video = content;
    video.width = 1920;
    video.height = 1080;
    video.frameRateN = 30;
    video.frameRateD = 1;
    // The sound of each clip follows the clip it is linked to.
    std::multimap<Timeline::Clip const*, Timeline::Clip const*> sounds;
    // The links are looked up by sound, so they are turned round here to find the sounds of a
    // master, which may have none or several.
    for (auto const& [clip, link] : content.links)
        sounds.emplace(link.master, clip);
    long long start = 0;
    for (auto const& [position, clip] : content.trackTiming(Timeline::VideoTrack))
    {
        Timeline::ClipTiming& timing = content.clips.at(clip);
        // Five photos at 100 ms and a 300 ms clip take 800 ms, so 200 such groups give 160000 ms.
        // A clip shorter than 300 ms keeps its own length.
        long long const length = clip->unlimitedDuration ? photoMs : std::min(timing.duration, kLargeClipMs);
        timing.timestamp = start;
        timing.duration = length;
        auto const [first, last] = sounds.equal_range(clip);
        for (auto sound = first; sound != last; ++sound)
        {
            Timeline::ClipTiming& heard = content.clips.at(sound->second);
            heard.timestamp = start;
            heard.duration = length;
        }
        start += length;
    }
    return start;
}

std::size_t clipsOnTrack(Timeline::Object const& timeline, int track)
{
    return static_cast<std::size_t>(std::count_if(timeline.clips.begin(), timeline.clips.end(),
                                                  [track](auto const& entry) { return entry.second.track == track; }));
}

} // namespace Bench
