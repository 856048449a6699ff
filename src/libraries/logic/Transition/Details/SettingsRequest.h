#pragma once

#include "Transition/Object.h"

#include "Message/Types/Messages.h"

namespace Transition {
namespace Details {

// Asks the transition settings factory for the engine settings of the target transition.
struct SettingsRequest : ::Message::Types::Message<Transition::Object>
{
};

} // namespace Details
} // namespace Transition
