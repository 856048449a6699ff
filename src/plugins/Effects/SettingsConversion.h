#pragma once

#include "Effect/Object.h"

#include "Zanvel/Proc/Settings.h"

#include <memory>
#include <string>

namespace Effect {

// The engine settings of one effect and the engine that is to run them.
struct SettingsConversion
{
    std::unique_ptr<Zanvel::Proc::Settings> settings;
    std::string implementationName;
};

// Converts an effect by its class, whatever its stored type id says: a record of no kind (a
// plain Effect::Object) and a flying-objects preset outside 0 .. 15 give no settings.
SettingsConversion convertToSettings(Object const& effect);

} // namespace Effect
