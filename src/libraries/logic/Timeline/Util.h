#pragma once

namespace Timeline {

class Clip;
class Object;

namespace Util {

// Spreads the overlapping clips of the clip's track over lines: the clip keeps its line, what
// overlaps it moves one line up (and so on upward), and the lines in use are renumbered from
// 0 without gaps. The single-line tracks (none, video, video sound) are left alone.
void updateLevels(Object* timeline, Clip const* clip);

} // namespace Util
} // namespace Timeline
