/*
 * Gives Smear its out-of-class record definition, named "Transition::Smear".
 */
#include "Transition/Smear.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Smear, "Transition::Smear")

} // namespace Transition
