/*
 * Supplies the record definition of OrigamiPleats under its archive name,
 * Transition::OrigamiPleats.
 */
#include "Transition/OrigamiPleats.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(OrigamiPleats, "Transition::OrigamiPleats")

} // namespace Transition
