/*
 * Supplies the record definition of Flash under its archive name, Transition::Flash.
 */
#include "Transition/Flash.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Flash, "Transition::Flash")

} // namespace Transition
