/*
 * Expands the creatable-record macro for the ruler's beat marks.
 */
#include "Ruler/Object.h"

namespace Ruler {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Ruler::Object")

} // namespace Ruler
