#pragma once

#include "Effect/Object.h"

#include "Message/Types/Messages.h"

#include <deque>

namespace Effect {
namespace Details {

// Asks the effect helper to take the kinds that a clip chain applies before the cut (the
// enhancements and the transposition) out of `list`, in place.
struct RemoveAllIndependendEffectsRequest : ::Message::Types::Message<Effect::Object>
{
    std::deque<Effect::Object const*>* list = nullptr;
};

} // namespace Details
} // namespace Effect
