/*
 * Gives Twist its out-of-class record definition, named "Transition::Twist".
 */
#include "Transition/Twist.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Twist, "Transition::Twist")

} // namespace Transition
