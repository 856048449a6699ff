/*
 * Supplies the record definition of Crossfade under its archive name, Transition::Crossfade.
 */
#include "Transition/Crossfade.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Crossfade, "Transition::Crossfade")

} // namespace Transition
