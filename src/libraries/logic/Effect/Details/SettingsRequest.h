#pragma once

#include "Effect/Object.h"

#include "Message/Types/Messages.h"

namespace Effect {
namespace Details {

// Asks the effect settings factory for the engine settings of the target effect.
struct SettingsRequest : ::Message::Types::Message<Effect::Object>
{
};

} // namespace Details
} // namespace Effect
