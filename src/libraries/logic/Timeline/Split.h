#pragma once

namespace Timeline {

class Clip;
class Object;

// Cuts one clip of the content `offset` ms after its start. The first part keeps the clip, its
// start and its fade-in; a new clip, with its own copies of the transition, title preset,
// rhythm and effects, takes the rest with the transition and the fade-out. Returns the new
// clip, or the clip itself when a part would be shorter than the shortest clip (or the
// content does not hold the clip). The new clip is linked to nothing.
Clip const* singleSplit(Object* content, Clip const* clip, long long offset);

} // namespace Timeline
