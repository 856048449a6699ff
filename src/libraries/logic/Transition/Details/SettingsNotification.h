#pragma once

#include "Transition/Object.h"

#include "Message/Types/Messages.h"

#include "Zanvel/Proc/SettingsTransition.h"

#include <memory>

namespace Transition {
namespace Details {

// The answer to a SettingsRequest: a new engine settings object of the transition's kind.
// Every agent subscribed to the transition hears the answer, but only the requester whose
// request it answers takes the object out; what nobody takes dies with the notification.
struct SettingsNotification : ::Message::Types::Message<Transition::Object>
{
    mutable std::unique_ptr<Zanvel::Proc::SettingsTransition> settings;
};

} // namespace Details
} // namespace Transition
