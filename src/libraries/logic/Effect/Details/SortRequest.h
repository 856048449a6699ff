#pragma once

#include "Effect/Object.h"

#include "Message/Types/Messages.h"

#include <deque>

namespace Effect {
namespace Details {

// Asks the effect helper to bring `list` into the order in which a clip applies its effects,
// in place: the enhancements first, the two-track kinds and the opacity last.
struct SortRequest : ::Message::Types::Message<Effect::Object>
{
    std::deque<Effect::Object const*>* list = nullptr;
};

} // namespace Details
} // namespace Effect
