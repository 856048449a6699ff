#pragma once

#include <set>

namespace Timeline {
class Clip;
class Object;
} // namespace Timeline

namespace Action {

// What several conditions need to know of the selected clips. The sound of video clips (its
// own track) is not counted: a video clip selected with its sound counts once.
struct SelectionPick
{
    // The selected clips, in clip order; each must be one of the timeline's.
    static SelectionPick of(std::set<Timeline::Clip const*> const& clips, Timeline::Object const& timeline);

    // A counted clip is a video or picture clip.
    bool hasVideo = false;
    // A counted clip is a title.
    bool hasTitle = false;
    int count = 0;
    // All counted clips lie on one track (also when none is counted).
    bool sameTrack = true;
};

} // namespace Action
