/*
 * Supplies the record definition of Cross under its archive name, Transition::Cross.
 */
#include "Transition/Cross.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Cross, "Transition::Cross")

} // namespace Transition
