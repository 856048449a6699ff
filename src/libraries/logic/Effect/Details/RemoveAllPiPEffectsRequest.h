#pragma once

#include "Effect/Object.h"

#include "Message/Types/Messages.h"

#include <deque>

namespace Effect {
namespace Details {

// Asks the effect helper to take the two-track kinds and the opacity out of `list`, in place.
struct RemoveAllPiPEffectsRequest : ::Message::Types::Message<Effect::Object>
{
    std::deque<Effect::Object const*>* list = nullptr;
};

} // namespace Details
} // namespace Effect
