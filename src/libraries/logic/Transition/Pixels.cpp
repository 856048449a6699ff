/*
 * Supplies the record definition of Pixels under its archive name, Transition::Pixels.
 */
#include "Transition/Pixels.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Pixels, "Transition::Pixels")

} // namespace Transition
