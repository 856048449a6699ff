/*
 * Supplies the record definition of Ripple under its archive name, Transition::Ripple.
 */
#include "Transition/Ripple.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Ripple, "Transition::Ripple")

} // namespace Transition
