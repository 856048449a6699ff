#pragma once

#include "Effect/Object.h"

#include "Message/Types/Messages.h"

#include "Zanvel/Proc/Settings.h"

#include <string>

namespace Effect {
namespace Details {

// The answer to a SettingsRequest: a new engine settings object, owned by the receiver from
// now on, and the engine implementation that is to run the effect.
struct SettingsNotification : ::Message::Types::Message<Effect::Object>
{
    Zanvel::Proc::Settings* settings = nullptr;
    std::string implementationName;
};

} // namespace Details
} // namespace Effect
