/*
 * Keeps one settings factory alive until the program exits, built before the transitions are
 * published.
 */
#include "Transition/Register.h"

#include "Transition/Registrator.h"
#include "Transition/SettingsFactory.h"

namespace Transition {

void Register()
{
    static SettingsFactory const factory;
    Registrator::instance()->registerTransitions();
}

} // namespace Transition
