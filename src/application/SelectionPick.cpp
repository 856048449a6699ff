/*
 * Sums up a clip selection in one pass: its kinds, its count and whether the clips share a track.
 */
#include "SelectionPick.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"

namespace Action {

SelectionPick SelectionPick::of(std::set<Timeline::Clip const*> const& clips, Timeline::Object const& timeline)
{
    SelectionPick pick;
    int run = 0;
    int previousTrack = Timeline::NoTrack;
    for (Timeline::Clip const* clip : clips)
    {
        int const track = timeline.clips.at(clip).track;
        if (track == Timeline::VideoSoundTrack)
            continue;
        pick.hasVideo = pick.hasVideo || clip->type == Timeline::Clip::VideoClip;
        pick.hasTitle = pick.hasTitle || clip->type == Timeline::Clip::TitleClip;
        ++pick.count;
        // A change of track restarts the run at 1, so it equals the count only without a change:
        // tracks 1, 1, 2 end with run 1, count 3.
        run = pick.count > 1 && track == previousTrack ? run + 1 : 1;
        previousTrack = track;
    }
    pick.sameTrack = run == pick.count;
    return pick;
}

} // namespace Action
