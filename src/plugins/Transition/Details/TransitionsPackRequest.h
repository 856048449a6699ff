#pragma once

#include "Transition/Object.h"
#include "Transition/TransitionsPack.h"

#include "Message/Types/Messages.h"

#include <deque>
#include <string>

namespace Transition {
namespace Details {

// Asks for the tags of the stock transitions of a pack; the receiver writes them into
// `transitions`. Sent with a null target.
struct TransitionsPackRequest : ::Message::Types::Message<Transition::Object>
{
    TransitionsPack pack = NoTransitions;
    mutable std::deque<std::string> transitions;
};

} // namespace Details
} // namespace Transition
