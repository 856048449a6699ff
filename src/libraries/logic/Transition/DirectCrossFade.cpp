/*
 * Supplies the record definition of DirectCrossFade under its archive name,
 * Transition::DirectCrossFade.
 */
#include "Transition/DirectCrossFade.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(DirectCrossFade, "Transition::DirectCrossFade")

} // namespace Transition
