#include "Timeline/DocumentRepair.h"

#include "Timeline/Clip.h"
#include "Timeline/ClipCopy.h"
#include "Timeline/Object.h"

#include <algorithm>

namespace Timeline {

namespace {

bool mayFollow(int slaveTrack)
{
    return slaveTrack != NoTrack && slaveTrack != VideoTrack && slaveTrack != MusicTrack;
}

// A master lies on the video track, or on the overlay track with a slave that is not an
// overlay itself: a chain of links is then at most two steps long.
bool validLink(Object const& timeline, Clip const* slave, Link const& link)
{
    ClipTiming const* const slaveTiming = timeline.timingOf(slave);
    ClipTiming const* const masterTiming = timeline.timingOf(link.master);
    if (slaveTiming == nullptr || masterTiming == nullptr || link.master == slave || !mayFollow(slaveTiming->track))
        return false;
    if (masterTiming->track == VideoTrack)
        return true;
    return masterTiming->track == OverlayTrack && slaveTiming->track != OverlayTrack;
}

} // namespace

void repairDocument(Object& timeline)
{
    timeline.clips.erase(nullptr);
    ownSharedParts(timeline);
    for (auto& [clip, timing] : timeline.clips)
    {
        timing.duration = std::max(0LL, timing.duration);
        timing.transitionDuration = std::max(0LL, timing.transitionDuration);
        timing.fadeInDuraion = std::max(0LL, timing.fadeInDuraion);
        timing.fadeOutDuraion = std::max(0LL, timing.fadeOutDuraion);
    }
    for (auto link = timeline.links.begin(); link != timeline.links.end();)
    {
        if (validLink(timeline, link->first, link->second))
            ++link;
        else
            link = timeline.links.erase(link);
    }
}

} // namespace Timeline
