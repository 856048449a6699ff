/*
 * Passes the start-up call on to the registrator, which the first use creates.
 */
#include "Title/Register.h"

#include "Title/Registrator.h"

namespace Overlay {

void Register()
{
    Registrator::instance()->registerPresets();
}

} // namespace Overlay
