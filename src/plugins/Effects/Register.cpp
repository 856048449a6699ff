/*
 * Creates the factory and helper as function-local statics, then publishes the stock effects
 * through the registrator.
 */
#include "Effects/Register.h"

#include "Effects/Registrator.h"
#include "Effects/SettingsFactory.h"

#include "Effect/Helper.h"

namespace Effect {

void Register()
{
    static SettingsFactory const factory;
    static Helper const helper;
    Registrator::instance()->registerEffects();
}

} // namespace Effect
