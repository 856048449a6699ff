/*
 * Supplies the record definition of OrigamiFlips under its archive name, Transition::OrigamiFlips.
 */
#include "Transition/OrigamiFlips.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(OrigamiFlips, "Transition::OrigamiFlips")

} // namespace Transition
