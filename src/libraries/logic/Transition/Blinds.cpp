/*
 * Supplies the record definition of Blinds under its archive name, Transition::Blinds.
 */
#include "Transition/Blinds.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Blinds, "Transition::Blinds")

} // namespace Transition
