#pragma once

namespace Timeline {

class Clip;
class Object;

namespace Util {

// One clip as the leveller sees it: its span on the timeline, identified by the clip.
struct ClipLayoutInfo
{
    double begin = 0;
    double end = 0;
    Clip const* clip = nullptr;

    bool operator<(ClipLayoutInfo const& other) const
    {
        return clip < other.clip;
    }
};

// Spreads the overlapping clips of the clip's track over lines: the clip keeps its line, what
// overlaps it moves one line up (and so on upward), and the lines in use are renumbered from
// 0 without gaps. The single-line tracks (none, video, video sound) are left alone.
void updateLevels(Object* timeline, Clip const* clip);

} // namespace Util
} // namespace Timeline
