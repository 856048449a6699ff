#pragma once

#include "Effect/Object.h"

#include "Message/Types/Messages.h"

#include "Zanvel/Proc/Settings.h"

#include <memory>
#include <string>

namespace Effect {
namespace Details {

// The answer to a SettingsRequest: a new engine settings object and the engine implementation
// that is to run the effect. Every agent subscribed to the effect hears the answer, but only the
// requester whose request it answers takes the object out; what nobody takes dies with the
// notification.
struct SettingsNotification : ::Message::Types::Message<Effect::Object>
{
    mutable std::unique_ptr<Zanvel::Proc::Settings> settings;
    std::string implementationName;
};

} // namespace Details
} // namespace Effect
