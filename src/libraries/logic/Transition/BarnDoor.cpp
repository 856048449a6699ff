/*
 * Supplies the record definition of BarnDoor under its archive name, Transition::BarnDoor.
 */
#include "Transition/BarnDoor.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(BarnDoor, "Transition::BarnDoor")

} // namespace Transition
