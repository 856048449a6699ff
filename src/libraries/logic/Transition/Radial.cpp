/*
 * Supplies the record definition of Radial under its archive name, Transition::Radial.
 */
#include "Transition/Radial.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Radial, "Transition::Radial")

} // namespace Transition
