/*
 * Gives Wipe its out-of-class record definition, named "Transition::Wipe".
 */
#include "Transition/Wipe.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Wipe, "Transition::Wipe")

} // namespace Transition
