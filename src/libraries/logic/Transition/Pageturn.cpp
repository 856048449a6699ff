/*
 * Supplies the record definition of Pageturn under its archive name, Transition::Pageturn.
 */
#include "Transition/Pageturn.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Pageturn, "Transition::Pageturn")

} // namespace Transition
