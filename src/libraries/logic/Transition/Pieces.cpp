/*
 * Supplies the record definition of Pieces under its archive name, Transition::Pieces.
 */
#include "Transition/Pieces.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Pieces, "Transition::Pieces")

} // namespace Transition
