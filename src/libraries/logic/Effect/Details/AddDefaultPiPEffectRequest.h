#pragma once

#include "Effect/Object.h"

#include "Message/Types/Messages.h"

#include <deque>

namespace Effect {
namespace Details {

// Asks the effect helper to append a new picture-in-picture effect with its default settings
// to `list`, for a clip that moves onto the overlay track.
struct AddDefaultPiPEffectRequest : ::Message::Types::Message<Effect::Object>
{
    std::deque<Effect::Object const*>* list = nullptr;
};

} // namespace Details
} // namespace Effect
