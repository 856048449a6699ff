#pragma once

#include "Transition/Object.h"

#include "Zanvel/Proc/SettingsTransition.h"

#include <memory>

namespace Transition {

// The engine settings of a transition, by its type id: null for an id of no kind. Throws
// std::bad_cast when the record's class is not the kind its id names (ids 1, 2 and 6 take
// nothing from the record and convert whatever its class).
std::unique_ptr<Zanvel::Proc::SettingsTransition> convertToSettings(Object const& transition);

} // namespace Transition
