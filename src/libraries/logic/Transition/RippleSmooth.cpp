/*
 * Supplies the record definition of RippleSmooth under its archive name, Transition::RippleSmooth.
 */
#include "Transition/RippleSmooth.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(RippleSmooth, "Transition::RippleSmooth")

} // namespace Transition
