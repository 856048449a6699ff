#pragma once

namespace Timeline {
class Clip;
class ClipTiming;
} // namespace Timeline

// The speed a clip plays at: the length of its source over the time that source takes on the
// timeline.
namespace ClipSpeed {

// Whether both lengths are positive, so that they give a speed.
bool isDefined(Timeline::Clip const* clip, Timeline::ClipTiming const& timing);
// The speed; 1 for a clip whose lengths give none (a damaged project).
double of(Timeline::Clip const* clip, Timeline::ClipTiming const& timing);
// The nearest whole percentage, halves up, bounded to what an int holds.
int percent(double speed);

} // namespace ClipSpeed
