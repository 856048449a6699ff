/*
 * Supplies the record definition of Disintegrate under its archive name, Transition::Disintegrate.
 */
#include "Transition/Disintegrate.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Disintegrate, "Transition::Disintegrate")

} // namespace Transition
