/*
 * Supplies the record definition of OrigamiValley under its archive name,
 * Transition::OrigamiValley.
 */
#include "Transition/OrigamiValley.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(OrigamiValley, "Transition::OrigamiValley")

} // namespace Transition
