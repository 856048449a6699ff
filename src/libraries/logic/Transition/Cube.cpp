/*
 * Supplies the record definition of Cube under its archive name, Transition::Cube.
 */
#include "Transition/Cube.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Cube, "Transition::Cube")

} // namespace Transition
