/*
 * Gives SlidingDoor its out-of-class record definition, named "Transition::SlidingDoor".
 */
#include "Transition/SlidingDoor.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(SlidingDoor, "Transition::SlidingDoor")

} // namespace Transition
