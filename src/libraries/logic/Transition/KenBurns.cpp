/*
 * Supplies the record definition of KenBurns under its archive name, Transition::KenBurns.
 */
#include "Transition/KenBurns.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(KenBurns, "Transition::KenBurns")

} // namespace Transition
