/*
 * Supplies the record definition of Blur under its archive name, Transition::Blur.
 */
#include "Transition/Blur.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Blur, "Transition::Blur")

} // namespace Transition
