#pragma once

#include "Transition/Object.h"

#include "Message/Types/Messages.h"

#include "Zanvel/Proc/SettingsTransition.h"

namespace Transition {
namespace Details {

// The answer to a SettingsRequest: a new engine settings object of the transition's kind,
// owned by the receiver from now on.
struct SettingsNotification : ::Message::Types::Message<Transition::Object>
{
    Zanvel::Proc::SettingsTransition* settings = nullptr;
};

} // namespace Details
} // namespace Transition
