/*
 * Supplies the record definition of Matrix under its archive name, Transition::Matrix.
 */
#include "Transition/Matrix.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Matrix, "Transition::Matrix")

} // namespace Transition
