#pragma once

#include "Ruler/Object.h"

#include "Message/Types/Messages.h"

#include <set>

namespace Timeline {
class Clip;
} // namespace Timeline

namespace Ruler {

// Leaves the beats of the clips off the ruler, for instance while they are dragged; an empty
// set shows every clip's beats again.
struct ExcludeClipsBeats : ::Message::Types::Message<Ruler::Object>
{
    std::set<Timeline::Clip const*> clips;
};

} // namespace Ruler
