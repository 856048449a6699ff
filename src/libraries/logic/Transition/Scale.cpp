/*
 * Supplies the record definition of Scale under its archive name, Transition::Scale.
 */
#include "Transition/Scale.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Scale, "Transition::Scale")

} // namespace Transition
