#pragma once

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include "Message/Types/Messages.h"

namespace Transition {
class Object;
} // namespace Transition

namespace Timeline {

// Gives a video clip a transition at its end. The transition is handed over with the request:
// the receiver keeps it or deletes it.
struct TransitionAddRequest : ::Message::Types::Message<Timeline::Object>
{
    Clip const* clip = nullptr;
    Transition::Object* transition = nullptr;
    long long duration = Clip::DEFAULT_TRANSITION_DURATION;
};

} // namespace Timeline
