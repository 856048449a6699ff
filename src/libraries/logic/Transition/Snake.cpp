/*
 * Gives Snake its out-of-class record definition, named "Transition::Snake".
 */
#include "Transition/Snake.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Snake, "Transition::Snake")

} // namespace Transition
