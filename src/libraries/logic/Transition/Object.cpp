#include "Transition/Object.h"

namespace Transition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Transition::Object")

} // namespace Transition
