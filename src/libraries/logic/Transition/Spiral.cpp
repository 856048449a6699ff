/*
 * Gives Spiral its out-of-class record definition, named "Transition::Spiral".
 */
#include "Transition/Spiral.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Spiral, "Transition::Spiral")

} // namespace Transition
