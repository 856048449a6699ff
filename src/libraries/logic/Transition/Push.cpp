/*
 * Supplies the record definition of Push under its archive name, Transition::Push.
 */
#include "Transition/Push.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Push, "Transition::Push")

} // namespace Transition
