/*
 * Gives Waterbrush its out-of-class record definition, named "Transition::Waterbrush".
 */
#include "Transition/Waterbrush.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Waterbrush, "Transition::Waterbrush")

} // namespace Transition
