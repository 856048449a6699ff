#pragma once

#include "Timeline/Object.h"

#include <vector>

namespace Timeline {

// The clips one content of a timeline holds and the other does not, in clip order. Both maps
// are ordered by clip, so one walk over the two finds them; whoever follows a change reads the
// difference once for all it does with it. Entries without a clip count for neither side.
struct ClipDifference
{
    static ClipDifference between(Object::Clips const& old, Object::Clips const& now);

    // Both contents hold the same clips.
    bool sameClips() const { return arrived.empty() && left.empty(); }

    std::vector<Clip const*> arrived;
    std::vector<Clip const*> left;
    // Whether every clip both contents hold is on the same track in both, and no entry without
    // a clip came or went.
    bool tracksKept = true;
};

} // namespace Timeline
