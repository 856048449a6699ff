/*
 * Gives Zoom its out-of-class record definition, named "Transition::Zoom".
 */
#include "Transition/Zoom.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Zoom, "Transition::Zoom")

} // namespace Transition
