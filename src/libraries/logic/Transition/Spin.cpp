/*
 * Gives Spin its out-of-class record definition, named "Transition::Spin".
 */
#include "Transition/Spin.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Spin, "Transition::Spin")

} // namespace Transition
