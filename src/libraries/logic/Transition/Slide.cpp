/*
 * Gives Slide its out-of-class record definition, named "Transition::Slide".
 */
#include "Transition/Slide.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Slide, "Transition::Slide")

} // namespace Transition
