/*
 * Supplies the record definition of Pinwheel under its archive name, Transition::Pinwheel.
 */
#include "Transition/Pinwheel.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Pinwheel, "Transition::Pinwheel")

} // namespace Transition
