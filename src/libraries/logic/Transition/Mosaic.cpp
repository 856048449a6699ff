/*
 * Supplies the record definition of Mosaic under its archive name, Transition::Mosaic.
 */
#include "Transition/Mosaic.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Mosaic, "Transition::Mosaic")

} // namespace Transition
