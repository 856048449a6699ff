/*
 * Supplies the record definition of Roll under its archive name, Transition::Roll.
 */
#include "Transition/Roll.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Roll, "Transition::Roll")

} // namespace Transition
