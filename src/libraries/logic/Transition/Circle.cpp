/*
 * Supplies the record definition of Circle under its archive name, Transition::Circle.
 */
#include "Transition/Circle.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Circle, "Transition::Circle")

} // namespace Transition
