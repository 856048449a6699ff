/*
 * Gives Shatter its out-of-class record definition, named "Transition::Shatter".
 */
#include "Transition/Shatter.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Shatter, "Transition::Shatter")

} // namespace Transition
