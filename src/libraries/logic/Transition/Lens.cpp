/*
 * Supplies the record definition of Lens under its archive name, Transition::Lens.
 */
#include "Transition/Lens.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Lens, "Transition::Lens")

} // namespace Transition
